// A walker without a header of its own; see base.h.
