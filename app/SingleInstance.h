#pragma once

// 0 when this process holds the instance lock, -1 when another instance does.
int checkSingleInstance();
