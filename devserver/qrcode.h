#pragma once

#include <QByteArray>

namespace DevServer {

// A PNG of the QR code of the text, black on white with the usual quiet zone,
// large enough to print; empty when the text does not fit a QR code.
QByteArray qrCodePng(const QByteArray &text);

} // namespace DevServer
