/*
 * Overlays libjpeg's standard error manager with two handlers, one that jumps to the recovery
 * point and one for messages.
 */
#include "codecs/JpegErrorExit.h"

namespace velmora {

namespace {

[[noreturn]] void JumpToRecovery(j_common_ptr info) {
    auto* errors = reinterpret_cast<JpegErrorExit*>(info->err);
    if (errors->beforeExit != nullptr) errors->beforeExit(info);
    std::longjmp(errors->recovery, 1);
}

void DropMessage(j_common_ptr) {}

} // namespace

jpeg_error_mgr* UseJpegErrorExit(JpegErrorExit& errors, void (*outputMessage)(j_common_ptr)) {
    // This call fills in the standard handlers, so the two replacements must follow it.
    jpeg_error_mgr* manager = jpeg_std_error(&errors.standard);
    errors.standard.error_exit = JumpToRecovery;
    errors.standard.output_message = outputMessage != nullptr ? outputMessage : DropMessage;
    return manager;
}

} // namespace velmora
