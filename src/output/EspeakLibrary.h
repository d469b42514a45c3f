#pragma once

#include <espeak-ng/speak_lib.h>

// espeak-ng, loaded the first time a book is narrated: a conversion without
// narration (most of them) does not load it and the sound libraries it brings
// (sixteen of them), which every command-line run would pay for at its start.
class EspeakLibrary
{
public:
    // The library's functions, or nullptr when it is not installed. The
    // caller keeps to the engine's one-caller-at-a-time rule.
    static const EspeakLibrary *loaded();

    decltype(&espeak_Initialize) initialize = nullptr;
    decltype(&espeak_ListVoices) listVoices = nullptr;
    decltype(&espeak_SetSynthCallback) setSynthCallback = nullptr;
    decltype(&espeak_SetVoiceByName) setVoiceByName = nullptr;
    decltype(&espeak_SetParameter) setParameter = nullptr;
    decltype(&espeak_Synth) synth = nullptr;
};
