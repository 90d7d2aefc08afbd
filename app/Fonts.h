#pragma once

// Maps the font families the forms ask for to fonts the system ships.
void installFontSubstitutions();
