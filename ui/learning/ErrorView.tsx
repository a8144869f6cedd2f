import { Link } from 'react-router-dom';

/** The full-page error of a screen whose data could not be loaded. */
export function ErrorView() {
  return (
    <div className="flex h-[1100px] justify-center bg-gray-900 pt-[300px] text-white">
      <p>
        <span className="font-bold">Hubo un error</span>
        <Link to="/home" className="underline">
          Volver a home
        </Link>
      </p>
    </div>
  );
}
