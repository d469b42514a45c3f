/*
 * Loads the espeak-ng shared library on first use and fills one table with the functions narration
 * calls; every later call gets the same answer.
 */
#include "output/EspeakLibrary.h"

#include <QLibrary>

namespace {
template<typename Function>
bool resolve(QLibrary &library, const char *name, Function &function)
{
    // The type comes from the member passed in, which takes it from the library's own header, so
    // the untyped address is cast to the declared signature.
    function = reinterpret_cast<Function>(library.resolve(name));
    return function != nullptr;
}

// The library's soname major version, as the development package links it.
constexpr int kMajorVersion = 1;
} // namespace

const EspeakLibrary *EspeakLibrary::loaded()
{
    // The lambda runs once, even with several threads calling. A failure is remembered too: a
    // library installed later is found only by a new process.
    static const EspeakLibrary *const library = []() -> const EspeakLibrary * {
        // Kept loaded for the process's life: the engine's state lives in it.
        static QLibrary file(QStringLiteral("espeak-ng"), kMajorVersion);
        static EspeakLibrary functions;
        if (!file.load())
            return nullptr;
        // The chain ends at the first name not found and the whole table is then withheld, so a
        // caller who gets a table finds no null function in it.
        const bool complete = resolve(file, "espeak_Initialize", functions.initialize)
                              && resolve(file, "espeak_ListVoices", functions.listVoices)
                              && resolve(file, "espeak_SetSynthCallback", functions.setSynthCallback)
                              && resolve(file, "espeak_SetVoiceByName", functions.setVoiceByName)
                              && resolve(file, "espeak_SetParameter", functions.setParameter)
                              && resolve(file, "espeak_Synth", functions.synth);
        return complete ? &functions : nullptr;
    }();
    return library;
}
