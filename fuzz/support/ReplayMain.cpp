// The plain program of a fuzz target, built with the normal compiler:
//
//     fuzz_<name>_replay [--seeds] [FILE | FOLDER]...   replays the seeds and the given inputs
//     fuzz_<name>_replay --write-seeds FOLDER           writes the seeds as files "seed-<name>"
//
// A replay of nothing fails, so that a corpus that went missing is noticed.

#include "fuzz/support/FuzzTarget.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

std::string ReadFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void Run(const std::string& bytes)
{
    LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
}

int WriteSeeds(const fs::path& folder)
{
    fs::create_directories(folder);
    for (const TFuzzSeed& seed : FuzzSeeds()) {
        std::ofstream out(folder / ("seed-" + seed.Name), std::ios::binary | std::ios::trunc);
        out.write(seed.Bytes.data(), static_cast<std::streamsize>(seed.Bytes.size()));
        if (!out) {
            std::fprintf(stderr, "cannot write %s\n", (folder / seed.Name).c_str());
            return 1;
        }
    }
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    std::vector<std::string> args(argv + 1, argv + argc);
    if (args.size() == 2 && args[0] == "--write-seeds")
        return WriteSeeds(args[1]);
    int count = 0;
    for (const std::string& arg : args) {
        if (arg == "--seeds") {
            for (const TFuzzSeed& seed : FuzzSeeds()) {
                Run(seed.Bytes);
                ++count;
            }
            continue;
        }
        std::vector<fs::path> files;
        if (fs::is_directory(arg)) {
            for (const fs::directory_entry& e : fs::directory_iterator(arg))
                if (e.is_regular_file())
                    files.push_back(e.path());
            std::sort(files.begin(), files.end());
        } else if (fs::is_regular_file(arg)) {
            files.push_back(arg);
        } else {
            std::fprintf(stderr, "no such input: %s\n", arg.c_str());
            return 1;
        }
        for (const fs::path& file : files) {
            Run(ReadFile(file));
            ++count;
        }
    }
    std::printf("replayed %d inputs\n", count);
    return count > 0 ? 0 : 1;
}
