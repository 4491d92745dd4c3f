/*
 * Asks the session's Wayland compositor for its globals and outputs over a short-lived connection.
 * SurveyWayland makes two round trips under one deadline: in the first OnGlobal records each
 * global and binds the outputs, in the second the outputs' events fill the OutputState objects
 * through the listeners. Complete outputs are then turned into ScaledOutput values, and the
 * protocol objects are destroyed before the connection is closed. The listeners hold raw pointers
 * into SurveyState, so it has to outlive the dispatching.
 */
#include "platform/linux/WaylandOutputs.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <poll.h>
#include <wayland-client.h>

namespace velmora::linux_desktop {

namespace {

// The xdg-output protocol (zxdg_output_manager_v1), which tells each
// output's place in the compositor's layout: wlroots compositors give 0, 0
// in wl_output's own geometry. Its two interfaces, as the protocol's XML
// describes them.
extern const wl_interface kXdgOutputInterface;
// One entry for each argument of get_xdg_output: the new object, then the wl_output it belongs to.
const wl_interface* kGetXdgOutputTypes[] = {&kXdgOutputInterface, &wl_output_interface};
// libwayland looks up a type for each argument, null for plain values. Two entries are enough for
// the messages here, which have at most two such arguments.
const wl_interface* kNoTypes[] = {nullptr, nullptr};
// A message's place in its array is its opcode, so the order has to match the protocol, and
// kDestroy and kGetXdgOutput below are indices into these arrays. In the signatures "n" is a new
// object, "o" an object, "i" an integer and "s" a string; the leading 2 in "2s" means since
// version 2.
const wl_message kManagerRequests[] = {{"destroy", "", kNoTypes},
                                       {"get_xdg_output", "no", kGetXdgOutputTypes}};
const wl_interface kXdgOutputManagerInterface = {"zxdg_output_manager_v1", 3, 2,
                                                 kManagerRequests,         0, nullptr};
const wl_message kXdgOutputRequests[] = {{"destroy", "", kNoTypes}};
const wl_message kXdgOutputEvents[] = {{"logical_position", "ii", kNoTypes},
                                       {"logical_size", "ii", kNoTypes},
                                       {"done", "", kNoTypes},
                                       {"name", "2s", kNoTypes},
                                       {"description", "2s", kNoTypes}};
const wl_interface kXdgOutputInterface = {"zxdg_output_v1", 3, 1, kXdgOutputRequests, 5, kXdgOutputEvents};
constexpr std::uint32_t kGetXdgOutput = 1;
constexpr std::uint32_t kDestroy = 0;

// libwayland treats a listener as an array of function pointers indexed by event opcode, so the
// members must stay in the order of kXdgOutputEvents, with matching arguments.
struct XdgOutputListener {
    void (*logicalPosition)(void* data, wl_proxy* output, std::int32_t x, std::int32_t y);
    void (*logicalSize)(void* data, wl_proxy* output, std::int32_t width, std::int32_t height);
    void (*done)(void* data, wl_proxy* output);
    void (*name)(void* data, wl_proxy* output, const char* name);
    void (*description)(void* data, wl_proxy* output, const char* description);
};

struct OutputState {
    wl_output* proxy = nullptr;
    wl_proxy* xdgOutput = nullptr;
    Monitor monitor; // its name and its place in the layout
    int pixelWidth = 0, pixelHeight = 0;
    int logicalWidth = 0, logicalHeight = 0; // from xdg-output
    // Stays above zero, as OnScale drops other factors; Scaled divides by it.
    int scale = 1;
    bool turned = false; // a quarter turn: the mode's sides swap in the layout
    bool named = false;
    bool sized = false;

    // Its rectangle in the layout and its panel in the layout's orientation.
    ScaledOutput Scaled() const {
        // Without a logical size it is derived from the mode. A 3840 x 2160 panel with a quarter
        // turn and scale 2 has 2160 x 3840 pixels in the layout's orientation, hence a logical
        // size of 1080 x 1920.
        ScaledOutput scaled;
        scaled.logical = monitor;
        scaled.pixelWidth = turned ? pixelHeight : pixelWidth;
        scaled.pixelHeight = turned ? pixelWidth : pixelHeight;
        // Both sides must have come; xdg-output's size is preferred because the integer division
        // by wl_output's scale cannot express a fractional one.
        const bool told = logicalWidth > 0 && logicalHeight > 0;
        scaled.logical.width = told ? logicalWidth : scaled.pixelWidth / scale;
        scaled.logical.height = told ? logicalHeight : scaled.pixelHeight / scale;
        return scaled;
    }
};

struct SurveyState {
    WaylandSurvey survey;
    wl_registry* registry = nullptr;
    wl_proxy* xdgOutputManager = nullptr;
    // Held by pointer: each OutputState is the data of its listeners, so its address must not
    // change when the vector grows.
    std::vector<std::unique_ptr<OutputState>> outputs;
};

void OnLogicalPosition(void* data, wl_proxy*, std::int32_t x, std::int32_t y) {
    auto* output = static_cast<OutputState*>(data);
    output->monitor.x = x;
    output->monitor.y = y;
}
void OnLogicalSize(void* data, wl_proxy*, std::int32_t width, std::int32_t height) {
    auto* output = static_cast<OutputState*>(data);
    output->logicalWidth = width;
    output->logicalHeight = height;
}
void OnXdgDone(void*, wl_proxy*) {}
// The output's name where wl_output is older than 4 (weston, GNOME 43).
void OnXdgName(void* data, wl_proxy*, const char* name) {
    auto* output = static_cast<OutputState*>(data);
    // A name from wl_output is kept. In the other order OnName simply overwrites this one, so the
    // result does not depend on which event comes first.
    if (output->named || name == nullptr || name[0] == '\0') return;
    output->monitor.name = name;
    output->named = true;
}
void OnXdgText(void*, wl_proxy*, const char*) {}

const XdgOutputListener kXdgOutputListener = {OnLogicalPosition, OnLogicalSize, OnXdgDone, OnXdgName,
                                              OnXdgText};

void OnGeometry(void* data, wl_output*, int32_t x, int32_t y, int32_t, int32_t, int32_t, const char*,
                const char*, int32_t transform) {
    auto* output = static_cast<OutputState*>(data);
    // xdg-output's position, where it comes, is the one in the layout.
    if (output->xdgOutput == nullptr) {
        output->monitor.x = x;
        output->monitor.y = y;
    }
    output->turned = transform == WL_OUTPUT_TRANSFORM_90 || transform == WL_OUTPUT_TRANSFORM_270 ||
                     transform == WL_OUTPUT_TRANSFORM_FLIPPED_90 ||
                     transform == WL_OUTPUT_TRANSFORM_FLIPPED_270;
}
void OnMode(void* data, wl_output*, uint32_t flags, int32_t width, int32_t height, int32_t) {
    auto* output = static_cast<OutputState*>(data);
    // An output may announce several modes; only the current one gives the panel's size in use.
    if ((flags & WL_OUTPUT_MODE_CURRENT) == 0) return;
    output->pixelWidth = width;
    output->pixelHeight = height;
    output->sized = width > 0 && height > 0;
}
void OnDone(void*, wl_output*) {}
void OnScale(void* data, wl_output*, int32_t factor) {
    if (factor > 0) static_cast<OutputState*>(data)->scale = factor;
}
void OnName(void* data, wl_output*, const char* name) {
    auto* output = static_cast<OutputState*>(data);
    output->monitor.name = name != nullptr ? name : "";
    output->named = !output->monitor.name.empty();
}

void OnDescription(void*, wl_output*, const char*) {}

const wl_output_listener kOutputListener = {OnGeometry, OnMode, OnDone, OnScale, OnName, OnDescription};

void OnGlobal(void* data, wl_registry* registry, uint32_t id, const char* interfaceName, uint32_t version) {
    auto* state = static_cast<SurveyState*>(data);
    // Recorded before any filtering, so Offers also answers for interfaces that are not bound
    // here.
    state->survey.globals.emplace_back(interfaceName);
    if (std::strcmp(interfaceName, kXdgOutputManagerInterface.name) == 0 &&
        state->xdgOutputManager == nullptr) {
        // Binding above the version described in kXdgOutputManagerInterface could bring messages
        // its tables do not know, hence the cap at 3. The cap of 4 for wl_output below likewise
        // matches kOutputListener, which ends with description.
        state->xdgOutputManager = static_cast<wl_proxy*>(
            wl_registry_bind(registry, id, &kXdgOutputManagerInterface, std::min<std::uint32_t>(version, 3)));
        return;
    }
    // The name comes with wl_output 4, or from xdg-output 2 (weston);
    // outputs older than 3 cannot be released and are left out.
    if (std::strcmp(interfaceName, wl_output_interface.name) != 0 || version < 3) return;
    auto output = std::make_unique<OutputState>();
    output->proxy = static_cast<wl_output*>(
        wl_registry_bind(registry, id, &wl_output_interface, std::min<std::uint32_t>(version, 4)));
    if (output->proxy == nullptr) return;
    wl_output_add_listener(output->proxy, &kOutputListener, output.get());
    state->outputs.push_back(std::move(output));
}

void OnGlobalRemove(void*, wl_registry*, uint32_t) {}

const wl_registry_listener kRegistryListener = {OnGlobal, OnGlobalRemove};

void OnSyncDone(void* data, wl_callback*, uint32_t) { *static_cast<bool*>(data) = true; }
const wl_callback_listener kSyncListener = {OnSyncDone};

// wl_display_roundtrip within `deadline`: every request sent so far is
// answered and its events dispatched. False when the connection fails or
// the compositor does not answer in time.
bool RoundTrip(wl_display* display, std::chrono::steady_clock::time_point deadline) {
    bool done = false;
    // The compositor handles requests in order, so the callback's event arrives after the events
    // of the requests sent before it.
    wl_callback* sync = wl_display_sync(display);
    if (sync == nullptr || wl_callback_add_listener(sync, &kSyncListener, &done) != 0) {
        if (sync != nullptr) wl_callback_destroy(sync);
        return false;
    }
    bool failed = false;
    while (!done && !failed) {
        // Non-zero means events are already queued; they have to be dispatched before reading can
        // be announced. After a success, each path must either read or cancel.
        if (wl_display_prepare_read(display) != 0) {
            failed = wl_display_dispatch_pending(display) < 0;
            continue;
        }
        // EAGAIN means the socket takes no more for now, which is no failure of the connection.
        if (wl_display_flush(display) < 0 && errno != EAGAIN) {
            wl_display_cancel_read(display);
            failed = true;
            break;
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        pollfd wait{wl_display_get_fd(display), POLLIN, 0};
        // Less than a whole millisecond left counts as 0 and ends the wait as a timeout. The time
        // left is worked out anew in each pass, so interrupted polls do not extend the deadline.
        const int ready = left.count() > 0 ? ::poll(&wait, 1, static_cast<int>(left.count())) : 0;
        if (ready < 0 && errno == EINTR) {
            wl_display_cancel_read(display);
            continue;
        }
        if (ready <= 0) {
            wl_display_cancel_read(display);
            failed = true;
            break;
        }
        failed = wl_display_read_events(display) < 0 || wl_display_dispatch_pending(display) < 0;
    }
    // Destroyed on each way out of the loop, since its listener points at the local `done`.
    wl_callback_destroy(sync);
    return done && !failed;
}

} // namespace

bool MinimisedWindowsComeBack() {
    // Makes a survey of its own at each call, which can block for the default answer time.
    const std::optional<WaylandSurvey> survey = SurveyWayland();
    return !survey || !survey->Offers(kWestonDesktopShell);
}

bool WaylandSurvey::Offers(const std::string& interfaceName) const {
    return std::find(globals.begin(), globals.end(), interfaceName) != globals.end();
}

std::optional<WaylandSurvey> SurveyWayland(std::chrono::milliseconds answerTime) {
    const char* socket = std::getenv("WAYLAND_DISPLAY");
    // wl_display_connect would try the default socket name when the variable is unset, so its
    // absence is settled here.
    if (socket == nullptr || socket[0] == '\0') return std::nullopt;
    wl_display* display = wl_display_connect(nullptr);
    if (display == nullptr) return std::nullopt;
    // A compositor that hangs must not hang us.
    const auto deadline = std::chrono::steady_clock::now() + answerTime;
    SurveyState state;
    state.registry = wl_display_get_registry(display);
    bool answered = state.registry != nullptr &&
                    wl_registry_add_listener(state.registry, &kRegistryListener, &state) == 0 &&
                    RoundTrip(display, deadline);
    // Each output's place in the layout, where the compositor tells it.
    if (answered && state.xdgOutputManager != nullptr) {
        for (const std::unique_ptr<OutputState>& output : state.outputs) {
            // The null stands in the place of the new object's id, which libwayland fills in. This
            // comes before the second round trip so that OnGeometry then sees xdgOutput set and
            // leaves the position to it.
            output->xdgOutput = wl_proxy_marshal_constructor(state.xdgOutputManager, kGetXdgOutput,
                                                             &kXdgOutputInterface, nullptr, output->proxy);
            if (output->xdgOutput != nullptr)
                wl_proxy_add_listener(
                    output->xdgOutput,
                    reinterpret_cast<void (**)(void)>(const_cast<XdgOutputListener*>(&kXdgOutputListener)),
                    output.get());
        }
    }
    // The second round trip brings the outputs' own events.
    if (answered && !state.outputs.empty()) answered = RoundTrip(display, deadline);
    // Runs after a failure as well, since the objects have to be released either way. An output
    // without a name or a current size is left out of the survey.
    for (const std::unique_ptr<OutputState>& output : state.outputs) {
        if (output->named && output->sized) state.survey.outputs.push_back(output->Scaled());
        if (output->xdgOutput != nullptr) {
            // The request tells the compositor, and wl_proxy_destroy frees the client's side;
            // wl_output_release does both for the output.
            wl_proxy_marshal(output->xdgOutput, kDestroy);
            wl_proxy_destroy(output->xdgOutput);
        }
        wl_output_release(output->proxy);
    }
    if (state.xdgOutputManager != nullptr) {
        wl_proxy_marshal(state.xdgOutputManager, kDestroy);
        wl_proxy_destroy(state.xdgOutputManager);
    }
    if (state.registry != nullptr) wl_registry_destroy(state.registry);
    wl_display_disconnect(display);
    // Checked only after the cleanup; what was gathered before a timeout is dropped rather than
    // returned as a partial survey.
    if (!answered) return std::nullopt;
    // A member of a local is not moved implicitly on return, hence the explicit move.
    return std::move(state.survey);
}

} // namespace velmora::linux_desktop
