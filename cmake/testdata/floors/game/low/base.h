// A header of the lower floor.
#pragma once
