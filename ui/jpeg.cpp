#include "ui/jpeg.h"

#include <csetjmp>
#include <cstdio>  // jpeglib.h needs FILE declared before it
#include <memory>
#include <new>

#include <jpeglib.h>

namespace ui {

namespace {

// Pictures beyond this are refused before anything is allocated for them: a damaged header can
// claim 65500 x 65500 pixels.
constexpr std::uint64_t kMaxPixelBytes = 64u * 1024 * 1024;

// The library's default error handler ends the process; ours jumps back to the decoder instead.
// Warnings (the library's word for corrupt data it works around, a cut-off end among them) are
// counted by the library and turn the picture down afterwards.
struct ErrorManager {
    jpeg_error_mgr base;
    std::jmp_buf jump;
};

[[noreturn]] void ErrorExit(j_common_ptr info) {
    std::longjmp(reinterpret_cast<ErrorManager*>(info->err)->jump, 1);
}

void OutputMessage(j_common_ptr) {
    // The program has no console: nothing is written anywhere.
}

// The library's calls, under one jump target. Nothing with a destructor lives in this frame
// across the jump: the picture is the caller's, and the library frees its own memory in
// jpeg_destroy_decompress.
bool Decode(jpeg_decompress_struct& info, ErrorManager& errors, const unsigned char* data, unsigned long size,
            JpegPicture& picture) {
    if (setjmp(errors.jump)) return false;
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, data, size);
    jpeg_read_header(&info, TRUE);
    info.out_color_space = JCS_EXT_BGR;
    jpeg_calc_output_dimensions(&info);
    const std::uint64_t bytes = (static_cast<std::uint64_t>(info.output_width) * 3 + 3) / 4 * 4 * info.output_height;
    if (info.output_width == 0 || info.output_height == 0 || bytes > kMaxPixelBytes) return false;
    picture.Width = static_cast<int>(info.output_width);
    picture.Height = static_cast<int>(info.output_height);
    // Sized here, inside the jump's frame but through a reference: the vector lives in the caller.
    picture.Pixels.resize(static_cast<std::size_t>(bytes));
    jpeg_start_decompress(&info);
    while (info.output_scanline < info.output_height) {
        JSAMPROW row = picture.Pixels.data() + static_cast<std::size_t>(info.output_scanline) * picture.Stride();
        jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_finish_decompress(&info);
    return errors.base.num_warnings == 0;
}

}  // namespace

std::optional<JpegPicture> DecodeJpeg(const void* data, std::size_t size) {
    if (!data || size == 0) return std::nullopt;
    jpeg_decompress_struct info{};
    ErrorManager errors{};
    info.err = jpeg_std_error(&errors.base);
    errors.base.error_exit = ErrorExit;
    errors.base.output_message = OutputMessage;
    auto picture = std::make_unique<JpegPicture>();
    bool good = false;
    try {
        good = Decode(info, errors, static_cast<const unsigned char*>(data), static_cast<unsigned long>(size), *picture);
    } catch (const std::bad_alloc&) {
        good = false;  // no room for the pixels: the picture stays empty like a damaged one
    }
    jpeg_destroy_decompress(&info);
    if (!good) return std::nullopt;
    return std::move(*picture);
}

}  // namespace ui
