import { config } from '../../config';

/** Replaces the whole interface when a newer version is published; always dark. */
export function UpdateScreen({ version }: { version: string }) {
  return (
    <div className="min-h-screen bg-gray-900 px-[320px] pt-[300px]">
      <p className="text-2xl text-gray-200">
        Hay una nueva actualización de Tizavel,{' '}
        <a href={config.downloadUrl} target="_blank" rel="noreferrer" className="text-gray-200">
          la puedes descargar haciendo <span className="text-white underline">click aquí.</span>
        </a>
      </p>
      <div className="mt-6 text-gray-300">
        <p>Ten en cuenta que:</p>
        <ul className="list-inside list-disc">
          <li>Para evitar errores, luego de actualizar puedes eliminar el archivo anterior</li>
          <li>Para verificar que estás en la versión correcta, debes estar en la versión {version}</li>
        </ul>
      </div>
    </div>
  );
}
