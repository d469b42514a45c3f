/* Preloaded into the ThreadSanitizer runs only (scripts/sanitizer-env).
 *
 * Qt starts child processes with clone() sharing the parent's memory, as
 * vfork() does. ThreadSanitizer does not intercept clone(): the child then
 * runs inside the parent's run-time state and breaks it ("CHECK failed" in
 * the parent). Here such a clone gets a copy of the memory instead, so the
 * child (which only sets up its descriptors and executes the tool) can no
 * longer touch the parent's state. Every other clone is left as it is. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <sched.h>
#include <stdarg.h>
#include <sys/types.h>

typedef int (*CloneFunction)(int (*)(void *), void *, int, void *, ...);

int clone(int (*function)(void *), void *stack, int flags, void *argument, ...)
{
    va_list rest;
    va_start(rest, argument);
    pid_t *parentTid = va_arg(rest, pid_t *);
    void *tls = va_arg(rest, void *);
    pid_t *childTid = va_arg(rest, pid_t *);
    va_end(rest);

    static CloneFunction next;
    if (!next)
        next = (CloneFunction)dlsym(RTLD_NEXT, "clone");
    if ((flags & CLONE_VM) && !(flags & CLONE_THREAD))
        flags &= ~(CLONE_VM | CLONE_VFORK);
    return next(function, stack, flags, argument, parentTid, tls, childTid);
}
