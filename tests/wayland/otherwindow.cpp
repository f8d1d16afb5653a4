// tavrin-test-other-window: a plain window of another application, to hold
// the focus while the test asks the panel to come forward. Its Wayland app id
// is ir.tavrin.test.other. It ends when its standard input closes.

#include "standinlife.h"

#include <QGuiApplication>
#include <QPainter>
#include <QRasterWindow>

using namespace Qt::StringLiterals;

namespace {

class PlainWindow : public QRasterWindow {
protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter(this).fillRect(QRect(QPoint(), size()), Qt::darkCyan);
    }
};

} // namespace

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    app.setDesktopFileName(u"ir.tavrin.test.other"_s);
    PlainWindow window;
    window.setTitle(u"other"_s);
    window.resize(320, 240);
    window.show();

    return StandInLife::runUntilInputCloses(app, false);
}
