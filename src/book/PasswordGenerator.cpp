/*
 * Collects the usable characters of each chosen class into weighted pools, then draws every
 * character in two steps, pool first. Setters only store choices; the result changes when
 * startGenerate() runs.
 */
#include "book/PasswordGenerator.h"

#include <QRandomGenerator>

#include <algorithm>
#include <vector>

namespace {
struct ClassPool
{
    QString characters;
    double weight;
};

QString range(char first, char last)
{
    QString text;
    for (char c = first; c <= last; ++c)
        text += QLatin1Char(c);
    return text;
}
} // namespace

QString PasswordGenerator::symbols()
{
    // The four ASCII runs hold 15, 7, 6 and 4 characters.
    return range('!', '/') + range(':', '@') + range('[', '`') + range('{', '~');
}

void PasswordGenerator::startGenerate()
{
    const quint32 type = m_type == 0 ? allClasses : m_type;
    const quint32 length = std::clamp<quint32>(m_length, 1, maxLength);

    QString allowedSymbols;
    for (const QChar symbol : symbols()) {
        // Exclusions are applied to symbols alone; a letter or digit among them has no effect.
        if (!m_disableChars.contains(symbol))
            allowedSymbols += symbol;
    }
    const ClassPool candidates[] = {
        {type & UpperCase ? range('A', 'Z') : QString(), m_upperCasePercent},
        {type & LowerCase ? range('a', 'z') : QString(), m_lowerCasePercent},
        {type & Digits ? range('0', '9') : QString(), m_digitsPercent},
        {type & Symbols ? allowedSymbols : QString(), m_symbolsPercent},
    };
    std::vector<ClassPool> pools;
    double totalWeight = 0;
    for (const ClassPool &pool : candidates) {
        if (pool.characters.isEmpty())
            continue;
        pools.push_back({pool.characters, std::max(0.0, pool.weight)});
        totalWeight += pools.back().weight;
    }
    m_resultStr.clear();
    if (pools.empty())
        return;
    // Must come before the erase below, which would otherwise remove every pool and leave the
    // drawing loop none to read.
    if (totalWeight <= 0) {
        for (ClassPool &pool : pools)
            pool.weight = 1;
        totalWeight = static_cast<double>(pools.size());
    }
    std::erase_if(pools, [](const ClassPool &pool) { return pool.weight <= 0; });

    QRandomGenerator *random = QRandomGenerator::system();
    for (quint32 i = 0; i < length; ++i) {
        double pick = random->bounded(totalWeight);
        auto pool = pools.cbegin();
        // With two pools of weight 100, a pick of 150 passes the first and lands in the second
        // with 50 left. The check for the last pool keeps rounding from running past the end.
        while (pick >= pool->weight && std::next(pool) != pools.cend()) {
            pick -= pool->weight;
            ++pool;
        }
        m_resultStr += pool->characters.at(random->bounded(static_cast<int>(pool->characters.size())));
    }
}
