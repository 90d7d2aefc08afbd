#pragma once

// Maps the font families the forms ask for to fonts the system ships, and gives the
// texts whose form names no family the font the forms were drawn with.
void installFontSubstitutions();
