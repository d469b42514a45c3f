/*
 * Turns the engine's voice records into value objects and picks the one to preselect. Lists come
 * sorted from installedVoices(), and an index from preferredIndex() fits only the list it was
 * computed on.
 */
#include "output/VoiceAttributes.h"

#include "output/SpeechEngine.h"

#include <algorithm>

VoiceAttributes VoiceAttributes::withDefaults(const QString &identifier, const QString &name, int age, int gender,
                                              const QString &locale)
{
    VoiceAttributes voice;
    voice.m_identifier = identifier;
    voice.m_name = name;
    voice.m_age = age;
    // A gender code other than 0, 1 or 2 becomes "unknown".
    voice.m_gender = gender == 1 ? QStringLiteral("Male") : gender == 2 ? QStringLiteral("Female")
                   : gender == 0 ? QStringLiteral("Neuter") : QStringLiteral("unknown");
    voice.m_locale = locale;
    return voice;
}

QList<VoiceAttributes> VoiceAttributes::installedVoices()
{
    QList<VoiceAttributes> list;
    for (const SpeechEngine::Voice &voice : SpeechEngine::voices())
        list.append(withDefaults(voice.identifier, voice.name, voice.age, voice.gender, voice.locale));
    // Stable, so voices that share a name keep the engine's order.
    std::stable_sort(list.begin(), list.end(),
                     [](const VoiceAttributes &a, const VoiceAttributes &b) { return a.name() < b.name(); });
    return list;
}

int VoiceAttributes::preferredIndex(const QList<VoiceAttributes> &voices)
{
    // Case-sensitive: "en" must match whole and "en-gb" as a prefix, so "en-gb-scotland" is taken
    // and "en-us" passed over.
    for (int i = 0; i < voices.size(); ++i)
        if (voices.at(i).locale() == QLatin1String("en") || voices.at(i).locale().startsWith(QLatin1String("en-gb")))
            return i;
    return 0;
}

VoiceAttributes VoiceAttributes::preferredVoice(const QList<VoiceAttributes> &voices)
{
    return voices.isEmpty() ? VoiceAttributes() : voices.at(preferredIndex(voices));
}
