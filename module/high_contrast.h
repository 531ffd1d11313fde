#pragma once
// Whether the system's high contrast is on. A user who turned it on needs the
// system's colours; the program then attaches no skin.

// SystemParametersInfo(SPI_GETHIGHCONTRAST) answers with HCF_HIGHCONTRASTON.
bool HighContrastIsOn();

// Tests answer in the system's place (the bench cannot turn high contrast
// on); nullptr gives the question back to the system.
void AnswerHighContrastForTesting(bool (*answer)());
