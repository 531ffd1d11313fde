/*
 * Answers whether high contrast is on by asking SystemParametersInfoW, unless a test has put its
 * own answering function in the system's place.
 */
#include "module/high_contrast.h"

#include <windows.h>

namespace {

bool AskTheSystem() {
    HIGHCONTRASTW contrast{};
    contrast.cbSize = sizeof contrast;
    return SystemParametersInfoW(SPI_GETHIGHCONTRAST, sizeof contrast, &contrast, 0) &&
           (contrast.dwFlags & HCF_HIGHCONTRASTON) != 0;
}

bool (*answerer)() = AskTheSystem;

}  // namespace

bool HighContrastIsOn() { return answerer(); }

void AnswerHighContrastForTesting(bool (*answer)()) { answerer = answer ? answer : AskTheSystem; }
