/*
** Checked host calls. Every host call whose result is a status goes
** through CHECK_CALL, which reports a failure once, where it happened, in
** the system log and the listing window, and hands the status back.
*/
#ifndef QUORNE_COMMAND_CHECK_CALL_H
#define QUORNE_COMMAND_CHECK_CALL_H

/* Room for the report's head: its fixed text, two numbers and the path. */
#define REPORT_HEAD_BUFSIZE 1024

/* Evaluates call once; nonzero when it failed (already reported). The
** call's text is quoted as written, so every call site is written without
** spaces between its arguments, the closing calls too: a report quotes
** each call in the one form. */
#define CHECK_CALL(call) ReportError(__FILE__, __LINE__, #call, (call))

/* Reports a nonzero status and returns it unchanged; 0 writes nothing. */
int ReportError(const char *file, int line, const char *text, int status);

#endif
