import type { DocumentSlots } from '../api/courses';

export interface DocumentTab {
  /** 1 to 5: a tab keeps its slot's number when earlier slots are empty. */
  number: number;
  label: string;
  path: string;
}

const SLOTS = ['pdf', 'pdf1', 'pdf2', 'pdf3', 'pdf4'] as const;

/** One tab per filled slot, in slot order. */
export function documentTabs(record: DocumentSlots): DocumentTab[] {
  return SLOTS.flatMap((slot, i) => {
    const path = record[slot];
    return path ? [{ number: i + 1, label: `PDF ${i + 1}`, path }] : [];
  });
}
