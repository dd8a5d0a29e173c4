#include "platform/foundation/process_memory.h"

#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

constexpr size_t kMiB = size_t(1) << 20;
constexpr size_t kPage = 4096;

// An anonymous region of its own, 2 MiB aligned, none of whose pages has been touched.
class Region {
  public:
    explicit Region(size_t bytes) : bytes_(bytes + 2 * kMiB) {
        void* mapped = ::mmap(nullptr, bytes_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        mapping_ = mapped == MAP_FAILED ? nullptr : static_cast<char*>(mapped);
        if (mapping_) {
            // Where the system gives every mapping huge pages, a write would bring in the 2 MiB
            // around it: here only what the functions under test advise may use them.
            ::madvise(mapping_, bytes_, MADV_NOHUGEPAGE);
            const auto at = (reinterpret_cast<uintptr_t>(mapping_) + 2 * kMiB - 1) & ~(2 * kMiB - 1);
            start_ = reinterpret_cast<char*>(at);
        }
    }
    ~Region() {
        if (mapping_) ::munmap(mapping_, bytes_);
    }
    Region(const Region&) = delete;
    Region& operator=(const Region&) = delete;

    char* start() const { return start_; }

  private:
    size_t bytes_;
    char* mapping_ = nullptr;
    char* start_ = nullptr;
};

// Whether each page of [from, from + bytes) is present.
std::vector<bool> presentPages(const char* from, size_t bytes) {
    std::vector<unsigned char> marks(bytes / kPage);
    EXPECT_EQ(::mincore(const_cast<char*>(from), bytes, marks.data()), 0);
    std::vector<bool> present;
    for (unsigned char mark : marks) present.push_back(mark & 1);
    return present;
}

// Whether the mapping that holds `address` may use huge pages ("hg" among its flags).
bool mayUseHugePages(const char* address) {
    std::ifstream maps("/proc/self/smaps");
    const auto target = reinterpret_cast<uintptr_t>(address);
    std::string line;
    bool inside = false;
    while (std::getline(maps, line)) {
        uintptr_t low = 0, high = 0;
        if (std::sscanf(line.c_str(), "%lx-%lx ", &low, &high) == 2) {
            inside = target >= low && target < high;
        } else if (inside && line.rfind("VmFlags:", 0) == 0) {
            return line.find(" hg") != std::string::npos;
        }
    }
    return false;
}

// Linux 5.14 and later make a range's pages present on request.
bool systemPopulatesOnRequest() {
    Region scratch(kPage);
    return scratch.start() && ::madvise(scratch.start(), kPage, MADV_POPULATE_WRITE) == 0;
}

bool systemHasHugePages() {
    return std::filesystem::exists("/sys/kernel/mm/transparent_hugepage/enabled");
}

// A block that starts and ends inside pages it shares with its neighbours: from 1 MiB + 100 bytes
// into its region to 8 MiB + 3,100 bytes, so that its whole 2 MiB stretches are those from 2 to 8 MiB.
constexpr size_t kBlockOffset = kMiB + 100;
constexpr size_t kBlockBytes = 7 * kMiB + 3000;

// The huge-page advice covers the block's whole 2 MiB stretches and nothing around them.
void expectHugePagesOnlyForTheWholeStretches(const Region& region) {
    if (!systemHasHugePages()) return;
    EXPECT_FALSE(mayUseHugePages(region.start()));
    EXPECT_FALSE(mayUseHugePages(region.start() + 2 * kMiB - kPage));
    EXPECT_TRUE(mayUseHugePages(region.start() + 2 * kMiB));
    EXPECT_TRUE(mayUseHugePages(region.start() + 8 * kMiB - kPage));
    EXPECT_FALSE(mayUseHugePages(region.start() + 8 * kMiB));
}

TEST(LargeBlockTest, PopulatingMakesTheBlocksOwnPagesPresentAndLeavesItsNeighboursAndBytesAlone) {
    if (!systemPopulatesOnRequest())
        GTEST_SKIP() << "this system makes pages present only as they are touched";
    Region region(12 * kMiB);
    ASSERT_NE(region.start(), nullptr);
    char* block = region.start() + kBlockOffset;
    std::memcpy(block, "already written", 15);

    platform::populateLargeBlock(block, kBlockBytes);

    EXPECT_EQ(std::memcmp(block, "already written", 15), 0);
    EXPECT_EQ(block[15], 0);
    const auto present = presentPages(region.start(), 10 * kMiB);
    const size_t firstOwn = (kBlockOffset + kPage - 1) / kPage;  // the first page wholly in the block
    const size_t endOwn = (kBlockOffset + kBlockBytes) / kPage;
    for (size_t page = 0; page < present.size(); ++page) {
        // The first page was written before; the block's last page is shared with what follows.
        const bool expected = (page >= firstOwn && page < endOwn) || page == kBlockOffset / kPage;
        ASSERT_EQ(present[page], expected) << "page " << page;
    }
    expectHugePagesOnlyForTheWholeStretches(region);
}

// A reply's announced length may be a lie: the advice alone makes nothing present.
TEST(LargeBlockTest, PreferringHugePagesMakesNothingPresent) {
    Region region(12 * kMiB);
    ASSERT_NE(region.start(), nullptr);
    platform::preferHugePages(region.start() + kBlockOffset, kBlockBytes);
    for (const bool present : presentPages(region.start(), 10 * kMiB)) ASSERT_FALSE(present);
    expectHugePagesOnlyForTheWholeStretches(region);
}

TEST(LargeBlockTest, SmallBlocksAndNoBlockAreLeftAlone) {
    Region region(4 * kMiB);
    ASSERT_NE(region.start(), nullptr);
    for (auto treat : {platform::populateLargeBlock, platform::preferHugePages}) {
        treat(region.start(), 2 * kMiB - 1);
        treat(nullptr, 8 * kMiB);
    }
    for (const bool present : presentPages(region.start(), 4 * kMiB)) ASSERT_FALSE(present);
    EXPECT_FALSE(mayUseHugePages(region.start()));
}

}  // namespace
