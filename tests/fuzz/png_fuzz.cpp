// The PNG reader that stage snapshots are read back with: any bytes give an image of the size
// its header declared (within the reader's limit) or a refusal, never a crash or a huge
// allocation.
#include "engine/render/Image.h"
#include "tests/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::Setup();
    const std::filesystem::path file = fuzz::Resources() / "Snapshots/Fuzz.png";
    fuzz::Write(file, fuzz::Text(data, size));
    std::string why;
    auto image = engine::png::Read(file, &why);
    if (!image) {
        fuzz::Require(!why.empty(), "a refusal says why");
        return 0;
    }
    fuzz::Require(
        image->width > 0 && image->height > 0 &&
            static_cast<long long>(image->width) * image->height <= engine::png::MAX_PIXELS,
        "a read image has a size within the limit");
    fuzz::Require(image->pixels.size() == static_cast<std::size_t>(image->width) *
                                              static_cast<std::size_t>(image->height) * 4,
                  "every pixel is there");
    return 0;
}
