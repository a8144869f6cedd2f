import type { Dispatch, SetStateAction } from 'react';
import type { CourseForm } from '../../api/courses';
import { TextFields } from '../TextFields';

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
  return <TextFields idPrefix="curso" fields={FIELDS} texts={texts} setTexts={setTexts} />;
}

/** The first of the chosen files, or none. */
export const firstFile = (files: FileList | null): File | null => files?.[0] ?? null;

/** A server path without its fixed seven-character folder prefix: the file name. */
export const fileNameOf = (path: string | null | undefined): string => (path ? path.slice(7) : '');
