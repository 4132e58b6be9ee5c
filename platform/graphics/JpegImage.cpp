#include "platform/graphics/JpegImage.h"

#include "platform/graphics/Graphics/Internals.h"
#include "platform/graphics/QtBridge.h"

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <jpeglib.h>

#include <jerror.h>

// libjpeg reports errors through a callback that must not return; it jumps back to the set-up point
// of the one function that drives the library. Those functions keep only plain locals, and anything
// they fill lives with the caller, so the jump skips no destructor.

namespace {

struct ErrorManager {
    jpeg_error_mgr pub;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX] = {};
};

extern "C" void OnJpegError(j_common_ptr info)
{
    auto* err = reinterpret_cast<ErrorManager*>(info->err);
    // Past the memory limit the library asks for a backing store, which it does not have.
    if (info->err->msg_code == JERR_NO_BACKING_STORE)
        std::strcpy(err->message, "picture too large");
    else
        (*info->err->format_message)(info, err->message);
    std::longjmp(err->jump, 1);
}

// Both buffers have the library's message size, and the library always ends its text within it.
void TakeMessage(char (&to)[JMSG_LENGTH_MAX], const ErrorManager& err)
{
    std::memcpy(to, err.message, sizeof(to));
    to[sizeof(to) - 1] = '\0';
}

// Warnings of damaged files are not printed. Data that ends early is an error, though: the
// library would make up the rest of the picture, and a few hundred bytes claiming a huge size
// would take seconds and gigabytes to decode.
extern "C" void OnJpegMessage(j_common_ptr info, int level)
{
    if (level < 0 && (info->err->msg_code == JWRN_JPEG_EOF || info->err->msg_code == JWRN_HIT_MARKER))
        OnJpegError(info);
}

// Largest picture decoded: keeps a damaged header from asking for gigabytes.
constexpr unsigned long long MaxPixels = 50ull * 1000 * 1000;
// Most memory the library may take for a whole picture's coefficients (pictures of several scans).
constexpr long MaxDecoderMemory = 256l * 1024 * 1024;

// A picture of several scans keeps all its coefficients in memory, allocated and cleared before the
// first scan is read. In Huffman-coded scans every block of every component takes at least one bit,
// so data too short for the size the header claims is refused before that allocation; arithmetic
// coding has no such floor, and its pictures of several scans are kept to 16 million pixels.
bool DataCanHold(jpeg_decompress_struct& cinfo, std::size_t size)
{
    if (!jpeg_has_multiple_scans(&cinfo))
        return true;
    if (cinfo.arith_code)
        return static_cast<unsigned long long>(cinfo.image_width) * cinfo.image_height <= 16ull * 1000 * 1000;
    const unsigned long long bits = 8ull * size;
    for (int i = 0; i < cinfo.num_components; ++i) {
        const jpeg_component_info& c = cinfo.comp_info[i];
        if (static_cast<unsigned long long>(c.width_in_blocks) * c.height_in_blocks > bits)
            return false;
    }
    return true;
}

struct Decoded {
    int width = 0;
    int height = 0;
    int components = 0;
    std::vector<std::uint8_t> pixels; // rows of RGB or gray bytes, no padding
    std::vector<std::uint8_t> row; // the row being decoded
    char message[JMSG_LENGTH_MAX] = {};
};

bool Decode(
    const std::uint8_t* data, std::size_t size, int denom, bool smoothing, bool headerOnly, Decoded& out)
{
    jpeg_decompress_struct cinfo;
    ErrorManager err;
    cinfo.err = jpeg_std_error(&err.pub);
    err.pub.error_exit = OnJpegError;
    err.pub.emit_message = OnJpegMessage;
    if (setjmp(err.jump)) {
        TakeMessage(out.message, err);
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
    jpeg_create_decompress(&cinfo);
    cinfo.mem->max_memory_to_use = MaxDecoderMemory;
    jpeg_mem_src(&cinfo, const_cast<unsigned char*>(data), static_cast<unsigned long>(size));
    jpeg_read_header(&cinfo, TRUE);
    out.components = cinfo.num_components;
    out.width = static_cast<int>(cinfo.image_width);
    out.height = static_cast<int>(cinfo.image_height);
    if (static_cast<unsigned long long>(cinfo.image_width) * cinfo.image_height > MaxPixels
        || !DataCanHold(cinfo, size)) {
        std::strcpy(out.message, "picture too large");
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
    if (headerOnly) {
        jpeg_destroy_decompress(&cinfo);
        return true;
    }
    cinfo.scale_num = 1;
    cinfo.scale_denom = static_cast<unsigned>(denom);
    cinfo.out_color_space = cinfo.num_components == 1 ? JCS_GRAYSCALE : JCS_RGB;
    cinfo.do_fancy_upsampling = smoothing ? TRUE : FALSE;
    jpeg_start_decompress(&cinfo);
    out.width = static_cast<int>(cinfo.output_width);
    out.height = static_cast<int>(cinfo.output_height);
    out.components = cinfo.output_components;
    // The picture grows with the rows the data really holds, so that a file claiming more than it
    // has fails before the whole picture is allocated.
    const std::size_t rowBytes = static_cast<std::size_t>(out.width) * out.components;
    out.row.assign(rowBytes, 0);
    while (cinfo.output_scanline < cinfo.output_height) {
        JSAMPROW row = out.row.data();
        if (jpeg_read_scanlines(&cinfo, &row, 1) != 1) {
            std::strcpy(out.message, "picture incomplete");
            jpeg_destroy_decompress(&cinfo);
            return false;
        }
        out.pixels.insert(out.pixels.end(), out.row.begin(), out.row.end());
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    return true;
}

struct EncodeJob {
    const std::uint8_t* rgb = nullptr; // rows of RGB bytes, no padding
    int width = 0;
    int height = 0;
    int quality = 90;
    bool gray = false;
    bool fast = false;
    bool progressive = false;
    unsigned char* memory = nullptr; // written by the library
    unsigned long memorySize = 0;
    char message[JMSG_LENGTH_MAX] = {};
};

bool Encode(EncodeJob& job)
{
    jpeg_compress_struct cinfo;
    ErrorManager err;
    cinfo.err = jpeg_std_error(&err.pub);
    err.pub.error_exit = OnJpegError;
    err.pub.emit_message = OnJpegMessage;
    if (setjmp(err.jump)) {
        TakeMessage(job.message, err);
        jpeg_destroy_compress(&cinfo);
        return false;
    }
    jpeg_create_compress(&cinfo);
    jpeg_mem_dest(&cinfo, &job.memory, &job.memorySize);
    cinfo.image_width = static_cast<JDIMENSION>(job.width);
    cinfo.image_height = static_cast<JDIMENSION>(job.height);
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    jpeg_set_defaults(&cinfo);
    if (job.gray)
        jpeg_set_colorspace(&cinfo, JCS_GRAYSCALE);
    jpeg_set_quality(&cinfo, job.quality, TRUE);
    // Speed: the fast integer transform without optimised tables; quality: the exact transform.
    cinfo.dct_method = job.fast ? JDCT_IFAST : JDCT_ISLOW;
    cinfo.optimize_coding = job.fast ? FALSE : TRUE;
    if (job.progressive)
        jpeg_simple_progression(&cinfo);
    jpeg_start_compress(&cinfo, TRUE);
    const std::size_t rowBytes = static_cast<std::size_t>(job.width) * 3;
    while (cinfo.next_scanline < cinfo.image_height) {
        JSAMPROW row = const_cast<JSAMPROW>(job.rgb + rowBytes * cinfo.next_scanline);
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    return true;
}

int Denominator(TJPEGScale scale)
{
    switch (scale) {
    case jsHalf: return 2;
    case jsQuarter: return 4;
    case jsEighth: return 8;
    default: return 1;
    }
}

[[noreturn]] void JpegError(const char* message)
{
    throw EInvalidGraphic(AnsiString("JPEG error: ") + message);
}

} // namespace

KELVANOR_CLASS_IMPL(TJPEGImage)

TJPEGImage::TJPEGImage() = default;
TJPEGImage::~TJPEGImage() = default;

int TJPEGImage::Width() const
{
    if (!data_.empty()) {
        int d = Denominator(scale_);
        return (fileWidth_ + d - 1) / d;
    }
    return bitmap_ ? bitmap_->Width() : 0;
}

int TJPEGImage::Height() const
{
    if (!data_.empty()) {
        int d = Denominator(scale_);
        return (fileHeight_ + d - 1) / d;
    }
    return bitmap_ ? bitmap_->Height() : 0;
}

void TJPEGImage::SetWidth(int)
{
    throw EInvalidGraphicOperation("Cannot change the size of a JPEG image");
}
void TJPEGImage::SetHeight(int)
{
    throw EInvalidGraphicOperation("Cannot change the size of a JPEG image");
}

bool TJPEGImage::Empty() const
{
    return data_.empty() && (!bitmap_ || bitmap_->Empty());
}

// A changed compression setting makes the next save compress again from the picture.
#define KV_JPEG_SETTING(field, value)                                                                        \
    if (field == value)                                                                                      \
        return;                                                                                              \
    if (!data_.empty()) {                                                                                    \
        DIBNeeded();                                                                                         \
        data_.clear();                                                                                       \
    }                                                                                                        \
    field = value;                                                                                           \
    Changed()

void TJPEGImage::SetCompressionQuality(int value)
{
    KV_JPEG_SETTING(quality_, std::clamp(value, 1, 100));
}
void TJPEGImage::SetGrayscale(bool value)
{
    KV_JPEG_SETTING(grayscale_, value);
}
void TJPEGImage::SetPerformance(TJPEGPerformance value)
{
    KV_JPEG_SETTING(performance_, value);
}
void TJPEGImage::SetProgressiveEncoding(bool value)
{
    KV_JPEG_SETTING(progressiveEncoding_, value);
}

void TJPEGImage::SetPixelFormat(TJPEGPixelFormat value)
{
    pixelFormat_ = value;
}

void TJPEGImage::SetScale(TJPEGScale value)
{
    if (scale_ == value)
        return;
    scale_ = value;
    if (!data_.empty())
        bitmapCurrent_ = false;
    Changed();
}

void TJPEGImage::Compress()
{
    if (!bitmap_ || bitmap_->Empty()) {
        data_.clear();
        return;
    }
    QImage img = BitmapToQImage(bitmap_.get()).convertToFormat(QImage::Format_RGB888);
    std::vector<std::uint8_t> rgb(
        static_cast<std::size_t>(img.width()) * 3 * static_cast<std::size_t>(img.height()));
    for (int y = 0; y < img.height(); ++y)
        std::memcpy(rgb.data() + static_cast<std::size_t>(y) * img.width() * 3, img.constScanLine(y),
            static_cast<std::size_t>(img.width()) * 3);
    EncodeJob job;
    job.rgb = rgb.data();
    job.width = img.width();
    job.height = img.height();
    job.quality = quality_;
    job.gray = grayscale_;
    job.fast = performance_ == jpBestSpeed;
    job.progressive = progressiveEncoding_;
    bool ok = Encode(job);
    if (ok)
        data_.assign(job.memory, job.memory + job.memorySize);
    std::free(job.memory);
    if (!ok)
        JpegError(job.message);
    fileWidth_ = img.width();
    fileHeight_ = img.height();
}

void TJPEGImage::ReadHeader()
{
    Decoded d;
    if (!Decode(data_.data(), data_.size(), 1, smoothing_, true, d)) {
        data_.clear();
        JpegError(d.message);
    }
    fileWidth_ = d.width;
    fileHeight_ = d.height;
    grayscale_ = d.components == 1;
}

void TJPEGImage::DIBNeeded()
{
    if (bitmapCurrent_ && bitmap_)
        return;
    if (data_.empty()) {
        if (!bitmap_)
            bitmap_ = std::make_unique<TBitmap>();
        bitmapCurrent_ = true;
        return;
    }
    Decoded d;
    if (!Decode(data_.data(), data_.size(), Denominator(scale_), smoothing_, false, d))
        JpegError(d.message);
    auto bitmap = std::make_unique<TBitmap>();
    bitmap->SetPixelFormat(pf24bit);
    bitmap->SetSize(d.width, d.height);
    for (int y = 0; y < d.height; ++y) {
        std::uint8_t* dst = bitmap->ScanLine(y);
        const std::uint8_t* src = d.pixels.data() + static_cast<std::size_t>(y) * d.width * d.components;
        for (int x = 0; x < d.width; ++x) {
            if (d.components == 1) {
                dst[3 * x] = dst[3 * x + 1] = dst[3 * x + 2] = src[x];
            } else {
                dst[3 * x] = src[3 * x + 2];
                dst[3 * x + 1] = src[3 * x + 1];
                dst[3 * x + 2] = src[3 * x];
            }
        }
    }
    bitmap_ = std::move(bitmap);
    bitmapCurrent_ = true;
}

TBitmap* TJPEGImage::Bitmap()
{
    DIBNeeded();
    return bitmap_.get();
}

void TJPEGImage::Assign(TPersistent* source)
{
    if (!source) {
        data_.clear();
        bitmap_.reset();
        bitmapCurrent_ = false;
        Changed();
        return;
    }
    if (auto* other = dynamic_cast<TJPEGImage*>(source)) {
        data_ = other->data_;
        fileWidth_ = other->fileWidth_;
        fileHeight_ = other->fileHeight_;
        quality_ = other->quality_;
        grayscale_ = other->grayscale_;
        performance_ = other->performance_;
        progressiveEncoding_ = other->progressiveEncoding_;
        progressiveDisplay_ = other->progressiveDisplay_;
        pixelFormat_ = other->pixelFormat_;
        scale_ = other->scale_;
        smoothing_ = other->smoothing_;
        bitmap_.reset();
        bitmapCurrent_ = false;
        if (other->bitmap_) {
            bitmap_ = std::make_unique<TBitmap>();
            bitmap_->Assign(other->bitmap_.get());
            bitmapCurrent_ = other->bitmapCurrent_;
        }
        Changed();
        return;
    }
    if (auto* graphic = dynamic_cast<TGraphic*>(source)) {
        // Taking a picture compresses it at once with the current settings.
        bitmap_ = std::make_unique<TBitmap>();
        bitmap_->Assign(graphic);
        bitmapCurrent_ = true;
        data_.clear();
        Compress();
        Changed();
        return;
    }
    inherited::Assign(source);
}

void TJPEGImage::Draw(TCanvas* canvas, const TRect& rect)
{
    if (Empty())
        return;
    DIBNeeded();
    bitmap_->Draw(canvas, rect);
}

void TJPEGImage::LoadFromStream(TStream* stream)
{
    std::vector<std::uint8_t> bytes = ReadRest(stream);
    if (bytes.empty())
        JpegError("empty file");
    // Decoded at once: a damaged or cut file is a load error, and the picture stays empty.
    data_ = std::move(bytes);
    bitmap_.reset();
    bitmapCurrent_ = false;
    try {
        ReadHeader();
        DIBNeeded();
    } catch (...) {
        data_.clear();
        bitmap_.reset();
        bitmapCurrent_ = false;
        throw;
    }
    Changed();
}

void TJPEGImage::SaveToStream(TStream* stream)
{
    if (data_.empty() && bitmap_ && !bitmap_->Empty())
        Compress();
    if (!data_.empty())
        stream->WriteBuffer(data_.data(), static_cast<std::int64_t>(data_.size()));
}
