// page_library.h - what the program, compiled for the page, calls in the
// page's script (page_library.js, linked with --js-library): the pause, the
// walk's steps and the probe's records, each handed to a callback on the
// instance's Module.
//
// Usage (web build only):
//     if (pageWait(150, 0)) { ... }      // sleeps until the page's promise settles; 1: run given up
//     pageReportStep(row, col, arrival, code, number, depth, loopRuleOn);
//
// Limits: defined only where page_library.js is linked; numbers that may
// pass 2^31 go as doubles, which hold every count the loader allows exactly.

#ifndef PAGE_LIBRARY_H
#define PAGE_LIBRARY_H

extern "C" {

// Waits on Module.pageDelay(milliseconds, isStart != 0); returns 1 when the
// page has given the run up (the promise gave true), else 0.
int pageWait(int milliseconds, int isStart);

// Module.pageStep(row, col, arrival, code, number, depth, loopRuleOn != 0).
void pageReportStep(int row, int col, int arrival, int code, double number, double depth, int loopRuleOn);

// Module.pageLoopRule(row, col, number): the step the loop rule refused.
void pageReportLoopRule(int row, int col, double number);

// Module.pageProbe.phase(phase): what the streams write from now on belongs to it.
void pageProbePhase(const char* phase);

// Module.pageProbe.loaded({...}): the load's record; `codes` holds rows * cols
// cell codes, -1 for any code but the four.
void pageProbeLoaded(int rows, int cols, double start, double wall, double empty, double finish, double unset,
                     int entryCode, int last0, int last1, int last2, int last3, const signed char* codes);

// Module.pageProbe.walked({...}): the walk's record.
void pageProbeWalked(int end, double steps, double loopRuleStep, int lastRow, int lastCol, double missingBytes,
                     const char* missingWhat);
}

#endif  // PAGE_LIBRARY_H
