// The numbers of the routines' local labels. The text of a file takes one for each run, in
// output order, so they rise through the whole file and are never reused; the counter belongs to
// the writing of one file, not to the walk.
#ifndef KORRIN_GENERATORS_CORE_LABEL_COUNTER_H
#define KORRIN_GENERATORS_CORE_LABEL_COUNTER_H

struct LabelCounter {
  int label_nr = 0;  // the next label number
};

// Returns the next label number and counts it as taken.
inline int GetNextLabelNr(LabelCounter& labels) { return labels.label_nr++; }

#endif  // KORRIN_GENERATORS_CORE_LABEL_COUNTER_H
