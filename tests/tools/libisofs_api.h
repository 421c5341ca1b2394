// libisofs's header, with the system headers it expects to be included first.
#pragma once
#include <stdint.h>
#include <sys/types.h>
#include <time.h>

// We read the image stream ourselves; libburn is not used, so libisofs declares burn_source.
#define LIBISOFS_WITHOUT_LIBBURN yes

#include <libisofs/libisofs.h>
