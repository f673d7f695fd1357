/* A clock stepped back under one program, for the live clock-step test:
 * preloaded (LD_PRELOAD) into the program named by KVE_CLOCK_STEP_PROGRAM,
 * it makes the wall clock (CLOCK_REALTIME, gettimeofday, time) jump
 * KVE_CLOCK_STEP_SECONDS (negative: back) once the program has run
 * KVE_CLOCK_STEP_AFTER seconds, as an NTP or GNSS correction does. Every
 * other program, and the monotonic clock, keep the true time. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <stdlib.h>
#include <string.h>
#include <sys/syscall.h>
#include <sys/time.h>
#include <time.h>
#include <unistd.h>

static int g_ready, g_applies;
static double g_after, g_step;
static struct timespec g_start;

static void Setup(void)
{
    if (g_ready)
        return;
    g_ready = 1;
    const char* program = getenv("KVE_CLOCK_STEP_PROGRAM");
    const char* after = getenv("KVE_CLOCK_STEP_AFTER");
    const char* step = getenv("KVE_CLOCK_STEP_SECONDS");
    g_applies = program && after && step && strcmp(program, program_invocation_short_name) == 0;
    if (!g_applies)
        return;
    g_after = atof(after);
    g_step = atof(step);
    syscall(SYS_clock_gettime, CLOCK_MONOTONIC, &g_start);
}

/* The shift of the wall clock now: 0 until the step, then the step. */
static double Shift(void)
{
    Setup();
    if (!g_applies)
        return 0.0;
    struct timespec now;
    syscall(SYS_clock_gettime, CLOCK_MONOTONIC, &now);
    const double ran = (double)(now.tv_sec - g_start.tv_sec) + (now.tv_nsec - g_start.tv_nsec) * 1e-9;
    return ran >= g_after ? g_step : 0.0;
}

static void Move(struct timespec* t, double seconds)
{
    long long ns = (long long)t->tv_sec * 1000000000LL + t->tv_nsec + (long long)(seconds * 1e9);
    t->tv_sec = (time_t)(ns / 1000000000LL);
    t->tv_nsec = (long)(ns % 1000000000LL);
}

int clock_gettime(clockid_t clock, struct timespec* t)
{
    const long r = syscall(SYS_clock_gettime, clock, t);
    if (r == 0 && (clock == CLOCK_REALTIME || clock == CLOCK_REALTIME_COARSE))
        Move(t, Shift());
    return (int)r;
}

int gettimeofday(struct timeval* tv, void* zone)
{
    (void)zone;
    struct timespec t;
    if (clock_gettime(CLOCK_REALTIME, &t) != 0)
        return -1;
    tv->tv_sec = t.tv_sec;
    tv->tv_usec = t.tv_nsec / 1000;
    return 0;
}

time_t time(time_t* out)
{
    struct timespec t;
    clock_gettime(CLOCK_REALTIME, &t);
    if (out)
        *out = t.tv_sec;
    return t.tv_sec;
}
