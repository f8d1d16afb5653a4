// Theme sounds and the bundled chime through libcanberra.

#include "canberrasound.h"

#include <QFile>
#include <QTemporaryFile>

#include <canberra.h>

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

ca_context *openContext(const char *driver)
{
    ca_context *context = nullptr;
    if (ca_context_create(&context) != CA_SUCCESS)
        return nullptr;
    ca_context_change_props(context, CA_PROP_APPLICATION_NAME, "tavrin-panel",
                            CA_PROP_APPLICATION_ID, "tavrin-panel", CA_PROP_APPLICATION_ICON_NAME,
                            "tavrin-panel", nullptr);
    if ((driver && ca_context_set_driver(context, driver) != CA_SUCCESS) ||
        ca_context_open(context) != CA_SUCCESS) {
        ca_context_destroy(context);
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
    // The sound server first (PulseAudio or PipeWire); plain ALSA only where
    // there is no server.
    if (!m_context)
        m_context = openContext("pulse");
    if (!m_context && hasSoundCard())
        m_context = openContext(nullptr);
    return m_context;
}

void CanberraSound::close()
{
    if (m_context)
        ca_context_destroy(m_context);
    m_context = nullptr;
}

void CanberraSound::play(const QString &name)
{
    if (!open())
        return;
    ca_proplist *properties = nullptr;
    if (ca_proplist_create(&properties) != CA_SUCCESS)
        return;
    ca_proplist_sets(properties, CA_PROP_EVENT_ID, themeEvent(name).constData());
    int result = ca_context_play_full(m_context, 0, properties, nullptr, nullptr);
    ca_proplist_destroy(properties);

    if (result == CA_ERROR_NOTFOUND && name == u"Glass"_s) {
        if (!m_chime)
            m_chime.reset(QTemporaryFile::createNativeFile(u":/tavrin/sounds/chime.wav"_s));
        if (m_chime)
            result = playFile(QFile::encodeName(m_chime->fileName()));
    }
    // A sound server that went away needs a new connection next time.
    if (result == CA_ERROR_DISCONNECTED || result == CA_ERROR_STATE)
        close();
}

int CanberraSound::playFile(const QByteArray &path)
{
    ca_proplist *properties = nullptr;
    if (ca_proplist_create(&properties) != CA_SUCCESS)
        return CA_ERROR_OOM;
    ca_proplist_sets(properties, CA_PROP_MEDIA_FILENAME, path.constData());
    const int result = ca_context_play_full(m_context, 0, properties, nullptr, nullptr);
    ca_proplist_destroy(properties);
    return result;
}
