// Recovering from libjpeg's fatal errors: its standard error manager with the
// exit (which would end the program) replaced by a jump back to a recovery
// point the caller sets with setjmp.
#pragma once

#include <csetjmp>
#include <cstdio>

extern "C" {
#include <jpeglib.h>
}

namespace velmora {

// Plain data only: the jump leaves the library's C frames, and whatever holds
// this must not need a destructor to run on the way.
struct JpegErrorExit {
    jpeg_error_mgr standard; // first member: the library sees only this part
    std::jmp_buf recovery;
    // Called with the fatal error (its message still in `standard`) just
    // before the jump; null for none.
    void (*beforeExit)(j_common_ptr info) = nullptr;
};

// Sets up `errors` and returns the manager to put in a (de)compression
// object's `err`. Warnings go to `outputMessage` (the standard manager passes
// on only the first of a read); by default they are dropped. The caller must
// call setjmp(errors.recovery) before any library call that may fail.
jpeg_error_mgr* UseJpegErrorExit(JpegErrorExit& errors, void (*outputMessage)(j_common_ptr) = nullptr);

} // namespace velmora
