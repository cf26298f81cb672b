// The low floor's base record and its step.
// The second line joins the first.
//
// A later paragraph stays out.
#pragma once
