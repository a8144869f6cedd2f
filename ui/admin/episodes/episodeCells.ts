import { PDF_SLOTS, type DocumentSlots, type PdfSlot } from '../../api/courses';

/** The part of a video address that names the video: without its first 38 and last 49 characters. */
export function urlCell(url: string | null | undefined): string {
  const text = url ?? '';
  return text.length <= 87 ? '' : text.slice(38, text.length - 49);
}

/** Labels of the five slots on screen. */
export const SLOT_LABELS: Record<PdfSlot, string> = {
  pdf: 'PDF',
  pdf1: 'PDF 2',
  pdf2: 'PDF 3',
  pdf3: 'PDF 4',
  pdf4: 'PDF 5',
};

/** The slots that hold a document, in slot order, with their paths. */
export function filledSlots(episode: DocumentSlots): Array<{ slot: PdfSlot; path: string }> {
  return PDF_SLOTS.flatMap((slot) => {
    const path = episode[slot];
    return path ? [{ slot, path }] : [];
  });
}
