// The one copy of stb_vorbis (Debian's libstb-dev ships it as a single header with its implementation).
#include <stb/stb_vorbis.h>
