#pragma once
// When the steps of the program's start-up ended, for the start-up
// benchmark: each step notes the wall clock as it ends, and once the message
// loop has ended the notes go to the file that the environment variable
// QH_STARTUP_MARKS names, one "STEP MILLISECONDS-SINCE-1970" a line (the
// clock a driver outside the process shares). Without that variable nothing
// is written. Main thread only.

// step: a word without spaces, a string that lives as long as the program.
void MarkStartup(const char* step);

// Writes the marks noted so far (once; later calls do nothing).
void WriteStartupMarks();
