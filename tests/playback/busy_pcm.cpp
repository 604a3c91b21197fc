// An ALSA PCM plugin for tests: every open fails as when another program holds the device.
#define PIC // the plugin's version symbol as a shared object exports it
#include <alsa/asoundlib.h>

#include <cerrno>

extern "C" int _snd_pcm_busy_open(snd_pcm_t**, const char*, snd_config_t*, snd_config_t*,
                                  snd_pcm_stream_t, int) {
    return -EBUSY;
}
extern "C" {
SND_DLSYM_BUILD_VERSION(_snd_pcm_busy_open, SND_PCM_DLSYM_VERSION);
}
