// Creation of the work tables and the zip database at the start of a run.
#pragma once

void CREATEIT();
