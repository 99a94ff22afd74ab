// The zip list browser (F7).
#pragma once

void SHOWZIP();
