// A fixture several folders share.
#pragma once
