#pragma once
// The bytes of the rewritten file, produced on demand from the original
// file and a layout: sectors the layout does not name are the original's,
// read in runs as large as the caller asks for.
#include <cstdint>
#include <memory>
#include <string>

#include "impl.h"
#include "layout.h"
#include "sectors.h"
#include "source.h"

namespace engine::cfb::detail {

class FileImage : public Source {
public:
    FileImage(const CompoundFile::Impl& original, const Layout& layout, std::shared_ptr<Source> stream);
    std::uint64_t Size() const override { return layout_.size; }
    void ReadAt(std::uint64_t offset, void* buffer, std::size_t n) override;

private:
    const std::string& Sector(std::uint32_t sector, const GeneratedSector& what);
    // How many sectors from `g` on, up to `wanted`, hold only the edited
    // stream's bytes, in consecutive file sectors and stream positions (0:
    // `g` does not).
    std::uint64_t FullStreamRun(std::vector<GeneratedSector>::const_iterator g, std::uint64_t wanted) const;
    // The original's bytes; zeros past its end (appended sectors).
    void ReadOriginal(std::uint64_t offset, char* out, std::size_t n);
    void Table(const std::vector<std::uint32_t>& table, std::uint32_t index, char* out) const;
    void Difat(std::uint32_t index, char* out) const;
    // Overlays the edited stream's bytes of `unit` at `position` on `out`.
    void StreamUnit(std::uint64_t position, std::uint32_t unit, char* out);

    const CompoundFile::Impl& original_;
    const Layout& layout_;
    std::shared_ptr<Source> stream_;
    std::uint32_t ss_;
    std::string header_;
    std::uint32_t cached_ = kFreeSect;
    std::string cache_;
};

}  // namespace engine::cfb::detail
