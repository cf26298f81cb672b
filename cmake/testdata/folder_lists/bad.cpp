// A module whose list is defined as an array: the gathering must refuse it rather than leave it out.
const core_fn_def brc_fns_bad[] = {CORE_FN(Bad, 0)};
