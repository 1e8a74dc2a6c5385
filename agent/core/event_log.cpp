#include "event_log.h"

#include <atomic>
#include <deque>
#include <mutex>

#include "platform/process.h"

namespace idlewick {

namespace {

constexpr AgentEvent kAgentEvents[] = {
    agent_event::Started,
    agent_event::IdleAction,
    agent_event::SessionLimitLogoff,
    agent_event::OrderSent,
    agent_event::CleanupEnded,
    agent_event::HooksReinstalled,
    agent_event::UserEventGivenUp,
    agent_event::UserEventsNotRotated,
    agent_event::FileOwnersNotKept,
    agent_event::ShutdownFailed,
    agent_event::RestartFailed,
    agent_event::SessionNumberUnknown,
    agent_event::ProgramNameRefused,
};

// A service that stops answering holds the reporting thread, not the agent: events beyond this
// many waiting are dropped rather than kept without bound.
constexpr size_t kMaxWaiting = 256;

struct Pending {
    AgentEvent event;
    std::wstring text;
};

std::atomic<bool> reporting{true};
std::mutex queueLock;
std::deque<Pending> waiting;
bool reporterRunning = false;

// One thread at a time reports, in the order the events came; it ends when none is left.
void ReportWaitingEvents(intptr_t) {
    for (;;) {
        Pending next;
        {
            const std::lock_guard<std::mutex> guard(queueLock);
            if (waiting.empty()) {
                reporterRunning = false;
                return;
            }
            next = std::move(waiting.front());
            waiting.pop_front();
        }
        platform::ReportToEventLog(kEventSource, next.event.type, next.event.id, next.text);
    }
}

}  // namespace

std::span<const AgentEvent> AgentEvents() { return kAgentEvents; }

void ReportAgentEvent(AgentEvent event, std::wstring_view text) {
    if (!reporting) return;
    {
        const std::lock_guard<std::mutex> guard(queueLock);
        if (waiting.size() >= kMaxWaiting) return;
        waiting.push_back({event, std::wstring(text)});
        if (reporterRunning) return;
        reporterRunning = true;
    }
    // Without a thread of its own the event waits for the next report that gets one.
    if (!platform::StartWorkerThread(ReportWaitingEvents, 0)) {
        const std::lock_guard<std::mutex> guard(queueLock);
        reporterRunning = false;
    }
}

void SetEventLogReporting(bool on) { reporting = on; }

void ResetEventLog() {
    reporting = true;
    const std::lock_guard<std::mutex> guard(queueLock);
    waiting.clear();
    reporterRunning = false;
}

std::wstring StartedEventText(const std::optional<platform::FileVersion>& version, int bits,
                              std::span<const std::wstring> sources) {
    std::wstring text = L"Idlewick ";
    if (version) {
        text += std::to_wstring((*version)[0]) + L'.' + std::to_wstring((*version)[1]) + L'.' +
                std::to_wstring((*version)[2]);
        if ((*version)[3] != 0) text += L'.' + std::to_wstring((*version)[3]);
    } else {
        text += L"(version unknown)";
    }
    text += L" started, " + std::to_wstring(bits) + L"-bit. Settings from: ";
    if (sources.empty()) text += L"none, every setting at its default";
    for (size_t i = 0; i < sources.size(); ++i) {
        if (i != 0) text += L"; ";
        text += sources[i];
    }
    text += L'.';
    return text;
}

}  // namespace idlewick
