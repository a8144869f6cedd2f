import { afterEach, expect, test, vi } from 'vitest';
import { act, fireEvent, render, screen } from '@testing-library/react';

// Each document load waits until the test settles it.
const loads = vi.hoisted(
  () => new Map<string, { resolve: (pictures: string[]) => void; reject: (e: unknown) => void; wanted: () => boolean }>(),
);
vi.mock('./pdfPages', () => ({
  drawPages: (address: string, wanted: () => boolean) =>
    new Promise<string[]>((resolve, reject) => loads.set(address, { resolve, reject, wanted })),
}));

const { DocumentsViewer, LOAD_FAILED_TEXT } = await import('./DocumentsViewer');
const ORIGIN = 'http://127.0.0.1:8000';
const record = { pdf: '/media/a.pdf', pdf1: '/media/b.pdf', pdf2: null, pdf3: '/media/d.pdf', pdf4: '' };

afterEach(() => loads.clear());

// The viewer imports its PDF module lazily, so a load starts a moment later.
const started = (address: string) =>
  vi.waitFor(() => {
    const load = loads.get(`${ORIGIN}${address}`);
    if (!load) throw new Error(`${address} not loading yet`);
    return load;
  });
const settle = async (address: string, outcome: string[] | Error) => {
  const load = await started(address);
  await act(async () => (outcome instanceof Error ? load.reject(outcome) : load.resolve(outcome)));
};
const pictures = () => screen.queryAllByAltText('pdfImage').map((img) => img.getAttribute('src'));

test('tabs keep their slot numbers; only the last chosen document is ever shown', async () => {
  render(<DocumentsViewer record={record} close={() => {}} />);
  expect(screen.getAllByRole('tab').map((t) => t.textContent)).toEqual(['PDF 1', 'PDF 2', 'PDF 4']);
  expect(screen.getByRole('tab', { name: 'PDF 1' }).getAttribute('aria-selected')).toBe('true');

  const first = await started('/media/a.pdf');
  fireEvent.click(screen.getByRole('tab', { name: 'PDF 2' }));
  expect(first.wanted()).toBe(false);
  await settle('/media/b.pdf', ['b1', 'b2']);
  await settle('/media/a.pdf', ['a1']); // the slow first load ends last
  expect(pictures()).toEqual(['b1', 'b2']);

  loads.clear();
  fireEvent.click(screen.getByRole('tab', { name: 'PDF 2' })); // already active: nothing loads
  await new Promise((r) => setTimeout(r, 20));
  expect(loads.size).toBe(0);
});

test('zoom grows by 300 and resets at once; a document that fails says so', async () => {
  const consoleError = vi.spyOn(console, 'error').mockImplementation(() => {});
  render(<DocumentsViewer record={record} close={() => {}} />);
  await settle('/media/a.pdf', ['a1', 'a2']);
  const size = () => {
    const img = screen.getAllByAltText('pdfImage')[1] as HTMLImageElement;
    return [img.style.width, img.style.height];
  };
  expect(size()).toEqual(['500px', '700px']);
  fireEvent.click(screen.getByText('Zoom +'));
  fireEvent.click(screen.getByText('Zoom +'));
  expect(size()).toEqual(['1100px', '1300px']);
  fireEvent.click(screen.getByText('Zoom -'));
  expect(size()).toEqual(['500px', '700px']);

  fireEvent.click(screen.getByRole('tab', { name: 'PDF 4' }));
  await settle('/media/d.pdf', new Error('missing'));
  expect(screen.getByRole('alert').textContent).toBe(LOAD_FAILED_TEXT);
  expect(consoleError).toHaveBeenCalled();
});
