/*
 * Supplies the colours and the application font. A colour getter picks the light or dark half of a
 * pair by m_dark; the pairs are constants here, except the accent ones, which come from
 * CityEdition. Two function-local statics carry what start-up code sets: the scheme to follow and
 * a pending font registration. So followColorScheme must run before a Theme is constructed, and
 * awaitFonts before installFonts, to have an effect.
 */
#include "theme.h"

#include "cityedition.h"
#include "platform/colorscheme.h"

#include <QFont>
#include <QFontDatabase>
#include <QGuiApplication>

using namespace Qt::StringLiterals;

namespace {

using Pair = CityEdition::Pair;

constexpr Pair bgPair{0xF6F1E7, 0x1A1612};
constexpr Pair surfacePair{0xFCF9F2, 0x25201A};
constexpr Pair borderPair{0xD8CDB8, 0x453C30};
constexpr Pair inkPair{0x1F1B16, 0xF3ECDD};
constexpr Pair mutedPair{0x5A5045, 0xBDB09C};
constexpr Pair successPair{0x2C6E3F, 0x7FCB93};
constexpr Pair warningPair{0x8A5A00, 0xE8B54A};
constexpr Pair dangerPair{0xA3212B, 0xF08A8A};
constexpr Pair infoPair{0x1B4F8A, 0x8DB8EE};

QColor pick(const Pair &pair, bool dark)
{
    // fromRgb ignores the alpha bits, so 0xA3212B, which sets none, still gives an opaque colour:
    // red 163, green 33, blue 43.
    return QColor::fromRgb(dark ? pair.dark : pair.light);
}

QPointer<ColorScheme> &followed()
{
    // Holds no ownership: once the scheme is destroyed this reads as null, and a Theme built later
    // starts light.
    static QPointer<ColorScheme> scheme;
    return scheme;
}

std::shared_future<void> &fontRegistration()
{
    static std::shared_future<void> registration;
    return registration;
}

} // namespace

Theme::Theme(QObject *parent)
    : QObject(parent)
{
    if (ColorScheme *scheme = followed()) {
        // The present value is read first because the signal tells only of later changes. Setting
        // `dark` by hand does not disconnect, so the scheme's next change overrides it.
        m_dark = scheme->dark();
        connect(scheme, &ColorScheme::darkChanged, this, &Theme::setDark);
    }
}

void Theme::registerFonts()
{
    for (const char *face : {"Regular", "Medium", "Bold", "Black"}) {
        QFontDatabase::addApplicationFont(u":/tavrin/fonts/Vazirmatn-"_s + QLatin1StringView(face) +
                                          u".ttf"_s);
    }
}

void Theme::awaitFonts(std::shared_future<void> registration)
{
    fontRegistration() = std::move(registration);
}

void Theme::installFonts()
{
    // A default-constructed future is not valid, which here means awaitFonts was not called;
    // waiting on such a future is undefined. Either way the faces are registered before the font
    // is made from them.
    if (const std::shared_future<void> &registration = fontRegistration(); registration.valid())
        registration.wait();
    else
        registerFonts();
    QFont font(fontFamily());
    font.setPixelSize(body());
    QGuiApplication::setFont(font);
}

void Theme::followColorScheme(ColorScheme *scheme)
{
    followed() = scheme;
}

void Theme::setDark(bool dark)
{
    // All colour properties share darkChanged, so an emission without a change would evaluate
    // their bindings again for nothing.
    if (m_dark == dark)
        return;
    m_dark = dark;
    Q_EMIT darkChanged();
}

QColor Theme::bg() const
{
    return pick(bgPair, m_dark);
}

QColor Theme::surface() const
{
    return pick(surfacePair, m_dark);
}

QColor Theme::border() const
{
    return pick(borderPair, m_dark);
}

QColor Theme::ink() const
{
    return pick(inkPair, m_dark);
}

QColor Theme::muted() const
{
    return pick(mutedPair, m_dark);
}

QColor Theme::success() const
{
    return pick(successPair, m_dark);
}

QColor Theme::warning() const
{
    return pick(warningPair, m_dark);
}

QColor Theme::danger() const
{
    return pick(dangerPair, m_dark);
}

QColor Theme::info() const
{
    return pick(infoPair, m_dark);
}

QColor Theme::accent() const
{
    return pick(CityEdition::palette().accent, m_dark);
}

QColor Theme::onAccent() const
{
    return pick(CityEdition::palette().onAccent, m_dark);
}

QColor Theme::accentText() const
{
    return pick(CityEdition::palette().accentText, m_dark);
}

QColor Theme::accentSoft() const
{
    return pick(CityEdition::palette().accentSoft, m_dark);
}

QColor Theme::status(OrderStatus::Kind status, bool dark)
{
    using Kind = OrderStatus::Kind;
    // Without a default label the compiler can warn when a new Kind is not handled. The kinds that
    // break out share the danger colour with a value outside the enum.
    switch (status) {
    case Kind::Submitted:
        return pick(warningPair, dark);
    case Kind::Accepted:
    case Kind::Preparing:
        return pick(infoPair, dark);
    case Kind::Ready:
    case Kind::Completed:
        return pick(successPair, dark);
    case Kind::Rejected:
    case Kind::Cancelled:
    case Kind::Expired:
    case Kind::Other:
        break;
    }
    return pick(dangerPair, dark);
}

QString Theme::city()
{
    return CityEdition::key();
}

QString Theme::cityName()
{
    return CityEdition::name();
}

QString Theme::fontFamily()
{
    return u"Vazirmatn"_s;
}
