// libFuzzer target: a table and its memo file built from the input, opened and read whole,
// then written to.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "dbf/enginewaits.h"
#include "scan.h"

namespace {

const std::string& folder() {
    static const std::string path = [] {
        const char* base = std::filesystem::exists("/dev/shm") ? "/dev/shm" : "/tmp";
        std::string pattern = std::string(base) + "/dbffuzz-XXXXXX";
        return std::string(::mkdtemp(pattern.data()));
    }();
    return path;
}

void writeFile(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace

// No writer works beside the fuzzer: damage is taken for damage at once.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    planorix::setEngineWaits(planorix::EngineWaits::none());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const FuzzFiles files = splitFuzzInput(data, size);
    writeFile(folder() + "/t.dbf", files.dbf);
    writeFile(folder() + "/t.fpt", files.fpt);
    // Most inputs are damaged tables, refused as such: what is sought is a crash, a read
    // outside the files or a runaway write, not a failure.
    (void)scanWholeTable(folder() + "/t.dbf");
    (void)writeEveryField(folder() + "/t.dbf");
    // A write that grew the memo file far beyond what it stores is a fault as well.
    if (std::filesystem::file_size(folder() + "/t.fpt") > files.fpt.size() + (1u << 20))
        std::abort();
    return 0;
}
