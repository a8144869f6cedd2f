import { useEffect, useState } from 'react';
import { FontAwesomeIcon } from '@fortawesome/react-fontawesome';
import { faCloudArrowUp, faXmark } from '@fortawesome/free-solid-svg-icons';
import { firstFile } from './CourseFields';

/** Reads a file into a data address for its preview. */
function usePreview(file: File | null): string | null {
  const [address, setAddress] = useState<string | null>(null);
  useEffect(() => {
    setAddress(null);
    if (!file) return;
    const reader = new FileReader();
    reader.onload = () => setAddress(typeof reader.result === 'string' ? reader.result : null);
    reader.readAsDataURL(file);
    return () => reader.abort();
  }, [file]);
  return address;
}

/**
 * The course picture: a drop box while none is chosen (an invisible file
 * input covers it, so a click opens the chooser and a dropped file is
 * chosen; only the first file counts), then a preview with a cross that
 * drops the file. The hint is text only: nothing is checked.
 */
export function PictureDropBox({ file, onChange }: { file: File | null; onChange: (file: File | null) => void }) {
  const [dragging, setDragging] = useState(false);
  const preview = usePreview(file);

  if (file) {
    return (
      <div className="relative">
        {preview ? <img src={preview} alt="Imagen seleccionada" className="max-h-64 w-full rounded-lg object-contain" /> : null}
        <button
          type="button"
          onClick={() => onChange(null)}
          className="absolute right-2 top-2 flex h-8 w-8 items-center justify-center rounded-full bg-gray-900/70 text-white hover:bg-gray-900"
        >
          <FontAwesomeIcon icon={faXmark} />
          <span className="sr-only">Quitar imagen</span>
        </button>
      </div>
    );
  }
  return (
    <div
      className={`relative flex h-52 w-full flex-col items-center justify-center rounded-lg border-2 border-dashed border-gray-300 dark:border-gray-500 ${
        dragging ? 'bg-gray-200 dark:bg-gray-800' : 'bg-gray-50 dark:bg-gray-600'
      }`}
      data-dragging={dragging || undefined}
    >
      <FontAwesomeIcon icon={faCloudArrowUp} className="mb-3 text-3xl text-gray-500 dark:text-gray-400" />
      <p className="mb-2 text-sm text-gray-500 dark:text-gray-300">
        <span className="font-semibold">Click to upload</span> or drag and drop
      </p>
      <p className="text-xs text-gray-500 dark:text-gray-300">SVG, PNG, JPG or GIF (MAX. 800x400px)</p>
      <input
        type="file"
        multiple
        aria-label="Imagen del curso"
        className="absolute inset-0 h-full w-full cursor-pointer opacity-0"
        onDragEnter={() => setDragging(true)}
        onDragLeave={() => setDragging(false)}
        onDrop={() => setDragging(false)}
        onChange={(e) => onChange(firstFile(e.target.files))}
      />
    </div>
  );
}
