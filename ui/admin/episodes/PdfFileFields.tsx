import { PDF_SLOTS, type DocumentSlots, type PdfSlot } from '../../api/courses';
import { fieldLabel, fileField } from '../looks';
import { fileNameOf, firstFile } from '../courses/CourseFields';
import { SLOT_LABELS } from './episodeCells';

export type SlotFiles = Partial<Record<PdfSlot, File | null>>;

/**
 * Five file choosers, one per document slot, each keeping the first chosen
 * file. The edit dialog labels them "PDF : " and so on, followed by the
 * name of the document the slot holds now.
 */
export function PdfFileFields({ onChange, current }: { onChange: (slot: PdfSlot, file: File | null) => void; current?: DocumentSlots }) {
  return (
    <>
      {PDF_SLOTS.map((slot) => (
        <div key={slot}>
          <label htmlFor={`episodio-${slot}`} className={fieldLabel}>
            {current ? `${SLOT_LABELS[slot]} : ${fileNameOf(current[slot])}` : SLOT_LABELS[slot]}
          </label>
          <input
            id={`episodio-${slot}`}
            type="file"
            className={fileField}
            onChange={(e) => onChange(slot, firstFile(e.target.files))}
          />
        </div>
      ))}
    </>
  );
}
