import { expect, test } from 'vitest';
import { courseFormData, episodeFormData } from '../../api/courses';

const file = (name: string) => new File(['%PDF-1.4'], name, { type: 'application/pdf' });
const parts = (body: FormData) => [...body.entries()].map(([name, value]) => [name, typeof value === 'string' ? value : (value as File).name]);

test.each([
  [
    'with a picture: four texts, then the picture',
    { titulo: 'Diseño 1', autor: 'Ana', duracion: '12', url: 'https://v.example/1', image: file('foto.png') },
    [['titulo', 'Diseño 1'], ['autor', 'Ana'], ['duracion', '12'], ['url', 'https://v.example/1'], ['image', 'foto.png']],
  ],
  [
    'without a picture: no image part',
    { titulo: 'A', autor: 'B', duracion: '1', url: '' },
    [['titulo', 'A'], ['autor', 'B'], ['duracion', '1'], ['url', '']],
  ],
  [
    'all empty: the four parts, each empty',
    { titulo: '', autor: '', duracion: '', url: '', image: null },
    [['titulo', ''], ['autor', ''], ['duracion', ''], ['url', '']],
  ],
])('course form %s', (_what, form, expected) => {
  expect(parts(courseFormData(form))).toEqual(expected);
});

test.each([
  ['without files: exactly the three texts', {}, [['titulo', 'T'], ['url', 'U'], ['modulo', 'M']]],
  ['a file only for "PDF 5" goes as pdf4', { pdf4: file('cinco.pdf') }, [['titulo', 'T'], ['url', 'U'], ['modulo', 'M'], ['pdf4', 'cinco.pdf']]],
  [
    'files in slot order',
    { pdf2: file('c.pdf'), pdf: file('a.pdf') },
    [['titulo', 'T'], ['url', 'U'], ['modulo', 'M'], ['pdf', 'a.pdf'], ['pdf2', 'c.pdf']],
  ],
])('episode form %s', (_what, files, expected) => {
  expect(parts(episodeFormData({ titulo: 'T', url: 'U', modulo: 'M', files }))).toEqual(expected);
});
