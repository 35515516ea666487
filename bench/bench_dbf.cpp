// A plan-like table of 2,000 records with memos of about 2 KB: a whole scan through the
// engine beside a baseline that only reads the same files' bytes.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "dbf/table.h"
#include "support/tempdir.h"

using namespace planorix;

namespace {

// Fifteen fields: five character, eight logical and two memo.
const std::vector<FieldDef> kPlan = {
    {"VORNAME", 'C', 50, 0},   {"NACHNAME", 'C', 50, 0},   {"PERSONALNR", 'C', 20, 0},
    {"ABTEILUNG", 'C', 80, 0}, {"BUNDESLAND", 'C', 80, 0}, {"MONTAG", 'L', 1, 0},
    {"DIENSTAG", 'L', 1, 0},   {"MITTWOCH", 'L', 1, 0},    {"DONNERSTAG", 'L', 1, 0},
    {"FREITAG", 'L', 1, 0},    {"SAMSTAG", 'L', 1, 0},     {"SONNTAG", 'L', 1, 0},
    {"INAKTIV", 'L', 1, 0},    {"DATEN", 'M', 10, 0},      {"URLAUB", 'M', 10, 0},
};
constexpr int kRecords = 2000;

// Entry lines like the plan's: type, start and end date.
std::string entryLines(int seed, std::size_t bytes) {
    // Lines are appended until the text reaches at least `bytes`, then it is cut to exactly
    // `bytes`, so the last line may stop midway. The dates cycle through 28 values from the seed:
    // seed 3 with i = 0 gives 20240104 and 20240105.
    std::string text;
    for (int i = 0; text.size() < bytes; ++i)
        text += "Urlaub              ;" + std::to_string(20240101 + (seed + i) % 28) + ";" +
                std::to_string(20240102 + (seed + i) % 28) + "\r\n";
    return text.substr(0, bytes);
}

const std::string& planTable() {
    // The table is built once per process. The TempDir is static, so the folder lasts until exit,
    // and any failed create or write aborts.
    static const std::string path = [] {
        static const TempDir dir;
        const std::string folder = dir.path().string();
        Table t;
        if (!t.create(folder + "/plan.dbf", kPlan))
            std::abort();
        for (int i = 0; i < kRecords; ++i) {
            t.beginAppend();
            t.setString("VORNAME", "Vorname " + std::to_string(i));
            t.setString("NACHNAME", "Nachname " + std::to_string(i));
            t.setString("PERSONALNR", std::to_string(100000 + i));
            t.setString("ABTEILUNG", "Abteilung " + std::to_string(i % 17));
            t.setString("BUNDESLAND", "Nordrhein-Westfalen");
            for (const char* day : {"MONTAG", "DIENSTAG", "MITTWOCH", "DONNERSTAG", "FREITAG"})
                t.setBool(day, true);
            // A 1,900-byte DATEN memo plus the short URLAUB memo gives records of roughly 2 KB of
            // memo text.
            t.setString("DATEN", entryLines(i, 1900));
            t.setString("URLAUB", "2024;30\r\n2025;30\r\n");
            if (!t.writeRecord())
                std::abort();
        }
        return folder + "/plan.dbf";
    }();
    return path;
}

// The table is opened inside the timed loop, so each measured scan includes the open. Summing the
// string sizes makes every field's value count.
void scanTable(benchmark::State& state) {
    const std::string& path = planTable();
    for (auto _ : state) {
        Table t;
        if (!t.open(path))
            state.SkipWithError("open failed");
        std::size_t bytes = 0;
        for (Result r = t.first(); r && !t.eof(); r = t.next()) {
            for (int i = 0; i < t.fieldCount(); ++i) {
                Value v = t.value(i);
                if (const auto* s = std::get_if<std::string>(&v))
                    bytes += s->size();
                benchmark::DoNotOptimize(v);
            }
        }
        benchmark::DoNotOptimize(bytes);
    }
}

void readFileBytes(benchmark::State& state) {
    const std::string& path = planTable();
    // Replaces the last four characters, ".dbf", with ".fpt", so ".../plan.dbf" becomes
    // ".../plan.fpt".
    const std::string memo = path.substr(0, path.size() - 4) + ".fpt";
    std::vector<char> buffer(1 << 16);
    for (auto _ : state) {
        std::size_t total = 0;
        for (const std::string& file : {path, memo}) {
            const int fd = ::open(file.c_str(), O_RDONLY);
            // Reads in 64 KB blocks until read returns 0 at the end or -1 on failure.
            for (ssize_t n; (n = ::read(fd, buffer.data(), buffer.size())) > 0;)
                total += static_cast<std::size_t>(n);
            ::close(fd);
        }
        benchmark::DoNotOptimize(total);
    }
}

}  // namespace

BENCHMARK(scanTable)->Unit(benchmark::kMillisecond);
BENCHMARK(readFileBytes)->Unit(benchmark::kMillisecond);
