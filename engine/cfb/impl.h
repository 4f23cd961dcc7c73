#pragma once
// What reading a compound file found: shared by the reader and the writer.
#include <cstdint>
#include <memory>
#include <vector>

#include "compound_file.h"
#include "directory.h"
#include "fat.h"
#include "header.h"
#include "mini_stream.h"
#include "source.h"

struct engine::cfb::CompoundFile::Impl {
    std::shared_ptr<detail::Source> file;
    detail::Header header;
    std::uint32_t sectorCount = 0;  // sectors that start inside the file
    detail::Fat fat;
    detail::MiniFat miniFat;
    std::uint32_t miniSectorCount = 0;  // mini sectors inside the mini stream
    std::vector<std::uint32_t> directoryChain;
    detail::Directory directory;
    // Per entry: its sectors (mini sectors for a stream in the mini stream;
    // the root's are the mini stream's file sectors).
    std::vector<std::vector<std::uint32_t>> chains;
    std::vector<bool> inMiniStream;
    std::shared_ptr<detail::Source> miniStream;

    std::uint64_t SectorOffset(std::uint32_t sector) const {
        return (static_cast<std::uint64_t>(sector) + 1) * header.sectorSize;
    }
    // The bytes of one entry's stream.
    std::shared_ptr<detail::Source> StreamSource(std::uint32_t entry) const;
};

namespace engine::cfb::detail {

// Reads and checks every structure of the file `file` holds.
std::unique_ptr<CompoundFile::Impl> LoadCompoundFile(std::shared_ptr<Source> file);

}  // namespace engine::cfb::detail
