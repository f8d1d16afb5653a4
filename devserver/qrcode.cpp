/*
 * Encodes a text with libqrencode and paints each dark module as a square of pixels on a white
 * greyscale image, written as PNG into memory.
 */
#include "qrcode.h"

#include <QBuffer>
#include <QImage>

#include <qrencode.h>

#include <memory>

namespace DevServer {

namespace {

constexpr int pixelsPerModule = 10;
constexpr int quietModules = 4;

} // namespace

QByteArray qrCodePng(const QByteArray &text)
{
    // Version 0 lets the library pick the smallest size that fits.
    const std::unique_ptr<QRcode, decltype(&QRcode_free)> code(
        QRcode_encodeString8bit(text.constData(), 0, QR_ECLEVEL_M), &QRcode_free);
    if (!code)
        return {};

    // The quiet zone lies on both sides: a code 21 modules wide takes 29, so 290 pixels.
    const int modules = code->width + 2 * quietModules;
    QImage image(modules * pixelsPerModule, modules * pixelsPerModule, QImage::Format_Grayscale8);
    image.fill(Qt::white);
    for (int y = 0; y < code->width; ++y) {
        for (int x = 0; x < code->width; ++x) {
            // The lowest bit of each module tells whether it is dark.
            if (!(code->data[y * code->width + x] & 1))
                continue;
            for (int dy = 0; dy < pixelsPerModule; ++dy) {
                // Asked for at each pixel row, as QImage pads its rows to a multiple of four
                // bytes.
                uchar *line = image.scanLine((y + quietModules) * pixelsPerModule + dy);
                std::fill_n(line + (x + quietModules) * pixelsPerModule, pixelsPerModule, uchar(0));
            }
        }
    }

    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return png;
}

} // namespace DevServer
