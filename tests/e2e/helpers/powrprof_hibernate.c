/* IsPwrHibernateAllowed of the powrprof.dll stand-in, in a file of its own so that one build
 * of the stand-in can lack it. A call is recorded too: the agent only looks it up. */
#include "call_record.h"

__declspec(dllexport) BOOLEAN WINAPI IsPwrHibernateAllowed(void) {
    CallLine line = {0};
    Append(&line, "IsPwrHibernateAllowed()");
    RecordCall(&line);
    return TRUE;
}
