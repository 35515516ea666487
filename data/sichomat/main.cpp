// Sichomat: saves the plan data of the program folder (the working folder)
// into a dated tar archive. Usage: Sichomat [backup.ini]
#include <ctime>
#include <iostream>

#include "backup.h"

int main(int argc, char** argv) {
    using namespace planorix::sichomat;
    if (argc > 2) {
        std::cerr << "Aufruf: Sichomat [backup.ini]\n";
        return 2;
    }
    const SettingsResult ini = readSettings(argc == 2 ? argv[1] : "backup.ini");
    if (!ini.warning.empty())
        std::cerr << "Sichomat: " << ini.warning << "\n";
    const std::time_t t = std::time(nullptr);
    std::tm now{};
    localtime_r(&t, &now);
    const Outcome out = runBackup(".", ini.settings, now);
    for (const std::string& note : out.notes)
        std::cerr << "Sichomat: " << note << "\n";
    if (!out.ok) {
        std::cerr << "Sichomat: " << out.error << "\n";
        return 1;
    }
    std::cout << "Gesichert: " << out.archive.string() << "\n";
    return 0;
}
