// Per-event cost of the keyboard and mouse hook procedures' own logic, called directly as the
// Win32 hook callbacks call them. Every input event of the desktop passes through them, each
// mouse move included, so their cost is paid all day long.
//
// Each case also reports whether the procedure counted its event as activity, so a figure is
// never read for the wrong path: "expected" shows when that differs from the counting rule.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

#include "activity/idle_clock.h"
#include "activity/input_hooks.h"
#include "config/settings.h"
#include "core/agent_state.h"
#include "core/millisecond_clock.h"
#include "platform/input_hooks.h"
#include "platform/sim/sim_control.h"

namespace idlewick {
namespace {

constexpr uint32_t kKeyDown = 0x100;
constexpr uint32_t kKeyUp = 0x101;
constexpr uint32_t kKeyA = 0x41;
constexpr uint32_t kLeftShift = 0xA0;
constexpr uint32_t kKeyReleased = 0x80;  // set on every key-up record
constexpr uint32_t kKeyInjected = 0x10;
constexpr uint32_t kMouseMove = 0x200;
constexpr uint32_t kLeftButtonDown = 0x201;
constexpr uint32_t kLeftButtonUp = 0x202;
constexpr uint32_t kMouseInjected = 0x01;

struct KeyboardCase {
    const char* name;
    uint32_t message;
    platform::KeyboardEvent event;
    bool counts;  // by the counting rule
};

// moves: each event goes to a new position, as the pointer does while the user moves it.
struct MouseCase {
    const char* name;
    uint32_t message;
    platform::MouseEvent event;
    bool moves;
    bool counts;
};

const KeyboardCase kKeyboardCases[] = {
    {"key_up_A", kKeyUp, {kKeyA, 0x1E, kKeyReleased, 0, 0}, true},
    {"key_down_A", kKeyDown, {kKeyA, 0x1E, 0, 0, 0}, false},
    {"key_up_lone_shift", kKeyUp, {kLeftShift, 0x2A, kKeyReleased, 0, 0}, false},
    {"key_up_A_injected", kKeyUp, {kKeyA, 0x1E, kKeyReleased | kKeyInjected, 0, 0}, false},
};

const MouseCase kMouseCases[] = {
    {"move_new_position", kMouseMove, {100, 100, 0, 0, 0, 0}, true, true},
    {"move_same_position", kMouseMove, {100, 100, 0, 0, 0, 0}, false, false},
    {"left_button_up", kLeftButtonUp, {100, 100, 0, 0, 0, 0}, false, true},
    {"left_button_down", kLeftButtonDown, {100, 100, 0, 0, 0, 0}, false, false},
    {"move_injected_no_touch_signature",
     kMouseMove,
     {100, 100, 0, kMouseInjected, 0, 0},
     true,
     false},
};

void Deliver(const KeyboardCase& c, platform::KeyboardEvent& event) {
    KeyboardHookProcedure(0, c.message, event);
}

void Deliver(const MouseCase& c, platform::MouseEvent& event) {
    // Steps along a line and wraps; consecutive positions always differ.
    if (c.moves) event.x = (event.x + 1) & 0xFFFF;
    MouseHookProcedure(0, c.message, event);
}

// Counted input returns the idle scheduler to rest, which clears the pending operation: the
// one trace of a count that the logic's shared state shows.
template <typename Case, typename Event>
bool DeliveryCounts(const Case& c, Event& event) {
    PendingOperation = operation::Lock;
    Deliver(c, event);
    const bool counted = PendingOperation == operation::None;
    PendingOperation = operation::None;
    return counted;
}

template <typename Case>
void Run(benchmark::State& state, const Case& c) {
    auto event = c.event;
    // The first delivery also makes a repeated position the last one counted.
    Deliver(c, event);
    const bool counted = DeliveryCounts(c, event);
    for (auto _ : state) {
        Deliver(c, event);
        benchmark::ClobberMemory();
    }
    std::string label = counted ? "counted" : "not counted";
    if (counted != c.counts)
        label += c.counts ? " (expected: counted)" : " (expected: not counted)";
    state.SetLabel(label);
}

void PrepareDesktop() {
    // A counter of the common 10 MHz, so the clock takes the path it takes on Windows.
    sim::SetPerformanceFrequency(10'000'000);
    ResetAgentState();
    Settings.IncludeInjectedInput = 0;
    StartMillisecondClock();
    ResetIdleClock();
}

void RegisterCases() {
    for (const KeyboardCase& c : kKeyboardCases) {
        benchmark::RegisterBenchmark((std::string("keyboard/") + c.name).c_str(),
                                     [&c](benchmark::State& state) { Run(state, c); });
    }
    for (const MouseCase& c : kMouseCases) {
        benchmark::RegisterBenchmark((std::string("mouse/") + c.name).c_str(),
                                     [&c](benchmark::State& state) { Run(state, c); });
    }
}

}  // namespace
}  // namespace idlewick

int main(int argc, char** argv) {
    idlewick::PrepareDesktop();
    idlewick::RegisterCases();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
