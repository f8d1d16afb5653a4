// Theme sounds and the bundled chime through libcanberra.

#include "canberrasound.h"

#include "canberralibrary.h"

#include <QFile>
#include <QTemporaryFile>

#include <cctype>

using namespace Qt::StringLiterals;

namespace {

// The sound theme's event for one of the panel's sound names.
QByteArray themeEvent(const QString &name)
{
    if (name == u"Glass"_s)
        return QByteArrayLiteral("message-new-instant");
    return name.toUtf8();
}

// ALSA prints its complaints to stderr when there is no card, so it is only
// tried where the kernel lists one.
bool hasSoundCard()
{
    QFile cards(u"/proc/asound/cards"_s);
    if (!cards.open(QIODevice::ReadOnly))
        return false;
    while (!cards.atEnd()) {
        const QByteArray line = cards.readLine().trimmed();
        if (!line.isEmpty() && std::isdigit(static_cast<unsigned char>(line.front())))
            return true;
    }
    return false;
}

// Plays the sound a single property names; a libcanberra result.
int playWith(const CanberraLibrary &ca, ca_context *context, const char *key, const char *value)
{
    ca_proplist *properties = nullptr;
    if (ca.proplistCreate(&properties) != CA_SUCCESS)
        return CA_ERROR_OOM;
    ca.proplistSets(properties, key, value);
    const int result = ca.contextPlay(context, 0, properties, nullptr, nullptr);
    ca.proplistDestroy(properties);
    return result;
}

ca_context *openContext(const CanberraLibrary &ca, const char *driver)
{
    ca_context *context = nullptr;
    if (ca.contextCreate(&context) != CA_SUCCESS)
        return nullptr;
    ca_proplist *names = nullptr;
    if (ca.proplistCreate(&names) == CA_SUCCESS) {
        for (const char *key :
             {CA_PROP_APPLICATION_NAME, CA_PROP_APPLICATION_ID, CA_PROP_APPLICATION_ICON_NAME})
            ca.proplistSets(names, key, "tavrin-panel");
        ca.contextChangeProps(context, names);
        ca.proplistDestroy(names);
    }
    if ((driver && ca.contextSetDriver(context, driver) != CA_SUCCESS) ||
        ca.contextOpen(context) != CA_SUCCESS) {
        ca.contextDestroy(context);
        return nullptr;
    }
    return context;
}

} // namespace

CanberraSound::CanberraSound() = default;

CanberraSound::~CanberraSound()
{
    close();
}

bool CanberraSound::open()
{
    if (!m_ca)
        m_ca = CanberraLibrary::get();
    if (!m_ca)
        return false;
    // The sound server first (PulseAudio or PipeWire); plain ALSA only where
    // there is no server.
    if (!m_context)
        m_context = openContext(*m_ca, "pulse");
    if (!m_context && hasSoundCard())
        m_context = openContext(*m_ca, nullptr);
    return m_context;
}

void CanberraSound::close()
{
    if (m_context)
        m_ca->contextDestroy(m_context);
    m_context = nullptr;
}

void CanberraSound::play(const QString &name)
{
    if (!open())
        return;
    int result = playWith(*m_ca, m_context, CA_PROP_EVENT_ID, themeEvent(name).constData());
    if (result == CA_ERROR_NOTFOUND && name == u"Glass"_s) {
        if (!m_chime)
            m_chime.reset(QTemporaryFile::createNativeFile(u":/tavrin/sounds/chime.wav"_s));
        if (m_chime) {
            result = playWith(*m_ca, m_context, CA_PROP_MEDIA_FILENAME,
                              QFile::encodeName(m_chime->fileName()).constData());
        }
    }
    // A sound server that went away needs a new connection next time.
    if (result == CA_ERROR_DISCONNECTED || result == CA_ERROR_STATE)
        close();
}
