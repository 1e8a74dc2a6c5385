/* Stand-in for the system folder's powrprof.dll (copied there as powrprof.dll and chosen over
 * Wine's builtin with the DLL override "powrprof=n"): Wine's SetSuspendState does nothing that
 * a test could see. It records the call with its arguments (call_record.h) and reports
 * success. IsPwrHibernateAllowed comes from powrprof_hibernate.c: a second build without it
 * is a power library that lacks the export. */
#include "call_record.h"

__declspec(dllexport) BOOLEAN WINAPI
    SetSuspendState(BOOLEAN hibernate, BOOLEAN force, BOOLEAN wakeupEventsDisabled) {
    CallLine line = {0};
    Append(&line, "SetSuspendState(");
    AppendDecimal(&line, hibernate);
    Append(&line, ", ");
    AppendDecimal(&line, force);
    Append(&line, ", ");
    AppendDecimal(&line, wakeupEventsDisabled);
    Append(&line, ")");
    RecordCall(&line);
    return TRUE;
}
