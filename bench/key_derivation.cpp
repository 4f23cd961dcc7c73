// The cost of one password's key derivation, apart from everything else a
// save does: an EncryptionInfo stream read, Excel's default password tried
// on it N times; prints the median in milliseconds.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/package_crypto/package_encryption.h"

int main(int argc, char** argv) {
    if (argc != 3) return 2;
    std::ifstream in(argv[1], std::ios::binary);
    const std::string info((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const auto encryption = engine::package_crypto::PackageEncryption::Read(info);
    const auto password = engine::crypto::ToSecret("VelvetSweatshop");
    std::vector<double> ms;
    for (int i = 0; i < std::atoi(argv[2]); ++i) {
        const auto start = std::chrono::steady_clock::now();
        if (!encryption.Unlock(password)) return 1;
        ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    std::sort(ms.begin(), ms.end());
    std::printf("%.1f ms\n", ms[ms.size() / 2]);
    return 0;
}
