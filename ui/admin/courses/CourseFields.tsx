import type { Dispatch, SetStateAction } from 'react';
import type { CourseForm } from '../../api/courses';
import { fieldLabel, textField } from '../looks';

export type CourseTexts = Pick<CourseForm, 'titulo' | 'autor' | 'url' | 'duracion'>;
export const EMPTY_COURSE_TEXTS: CourseTexts = { titulo: '', autor: '', url: '', duracion: '' };

// The text fields of both course forms, in their order on screen.
const FIELDS: Array<{ name: keyof CourseTexts; label: string }> = [
  { name: 'titulo', label: 'Titulo' },
  { name: 'autor', label: 'Autor' },
  { name: 'url', label: 'URL' },
  { name: 'duracion', label: 'Duracion' },
];

export function CourseFields({ texts, setTexts }: { texts: CourseTexts; setTexts: Dispatch<SetStateAction<CourseTexts>> }) {
  return (
    <>
      {FIELDS.map(({ name, label }) => (
        <div key={name}>
          <label htmlFor={`curso-${name}`} className={fieldLabel}>
            {label}
          </label>
          <input
            id={`curso-${name}`}
            type="text"
            className={textField}
            placeholder={label}
            value={texts[name]}
            onChange={(e) => setTexts((t) => ({ ...t, [name]: e.target.value }))}
          />
        </div>
      ))}
    </>
  );
}

/** The first of the chosen files, or none. */
export const firstFile = (files: FileList | null): File | null => files?.[0] ?? null;

/** A server path without its fixed seven-character folder prefix: the file name. */
export const fileNameOf = (path: string | null | undefined): string => (path ? path.slice(7) : '');
